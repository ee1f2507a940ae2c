// The page's calls into the cores (web/page_core.cc), linked into the C++
// tests as well. Every page_ function declared here is exported to the
// page's script (web/CMakeLists.txt reads them from this file).
#pragma once

#include <cstddef>

struct Run;

extern "C" {

// A track is handed over as the part of it the decoder reads (at most
// page_most_bytes_read() bytes), with the file's whole length; a length
// below 0 says the bytes are the whole file.
Run* page_decode(const char* track, std::size_t size, const char* track_name,
                 double file_length = -1);
Run* page_compare(const char* old_track, std::size_t old_size, const char* old_name,
                  const char* new_track, std::size_t new_size, const char* new_name,
                  double old_length = -1, double new_length = -1);
std::size_t page_most_bytes_read();
// dravolt's options for page_encode and page_check, or-ed together; the
// page has them from page_options.
inline constexpr int kPageRecompute = 1;  // --recompute
inline constexpr int kPageStrict = 2;     // --strict
int page_options(int recompute, int strict);

Run* page_encode(const char* const* dumps, const std::size_t* sizes, int options);
Run* page_check(const char* const* dumps, const std::size_t* sizes, int options);
int page_dump_count();
const char* page_dump_name(int k);
const char* page_dump_about(int k);
Run* page_sections(const char* track, std::size_t size, const char* base, std::size_t base_size);
Run* page_patch(const char* header, std::size_t header_size, const char* packed,
                std::size_t packed_size);
int page_status(const Run* run);
const char* page_output(const Run* run, int output);
std::size_t page_output_size(const Run* run, int output);
const char* page_diagnostics(const Run* run);
std::size_t page_diagnostics_size(const Run* run);
// The run's notes, warnings and failure, listed as page_core.cc gives them.
const char* page_diagnostics(const Run* run);
std::size_t page_diagnostics_size(const Run* run);
void page_free(Run* run);

}  // extern "C"
