/*
 * Turns an encoding into a run outcome: the console report and, if nothing failed, one output file
 * whose bytes are produced only when its stream is called. Each encode_run first has the track
 * image built, then passes the Encoding to run_of, which takes its report but shares its image.
 */
#include "encoder/encode.h"

#include <algorithm>
#include <string>

#include "base/formatted.h"

namespace encoder {
namespace {

// Only Severity::warning counts, so advice alone does not stop a --strict run.
bool warned(const platform::Report& report) {
  const std::vector<platform::Diagnostic> said = report.said();
  return std::any_of(said.begin(), said.end(), [](const platform::Diagnostic& d) {
    return d.severity == platform::Severity::warning;
  });
}

constexpr platform::FileMessages kTrackMessages{
    .before = "Opening a NEW TRACK *.trk file... \n",
    .cannot_open = kCannotOpen,
    .opened = "Opening %s....\nOK.\n",
    .cannot_write = "Can not write %s.\n",
};

// The run around an encoding: the banner, its report, and newtrack.trk.
platform::RunOutcome run_of(Encoding& encoding, const EncodeOptions& options,
                            const std::string& track_file) {
  platform::RunOutcome out;
  out.report.say(
      "Dravolt - reads Quobrin text files to produce Output:NEWTRACK.trk file.  version Final Release version\n\n");
  out.report.add(std::move(encoding.report));
  encoding.report = {};
  // Must follow the add above, which brings in the warnings met while encoding.
  if (options.strict && warned(out.report)) {
    out.report.fail(
        platform::formatted("Stopped by --strict: %s was not written.\n", track_file.c_str()));
  }
  // A failed encoding may have no image, so this return must come before the stream that
  // dereferences it.
  if (out.report.failed()) return out;

  platform::OutputFile track;
  track.messages = &kTrackMessages;
  track.name = track_file;
  // The lambda holds its own shared pointer, since the Encoding may be a local of encode_run that
  // is gone when the stream runs.
  track.stream = [image = encoding.image](platform::ByteSink& sink) {
    return track::stream_track_bytes(*image, sink);
  };
  out.files.push_back(std::move(track));
  out.done = "OK.\n End of program.\n";
  return out;
}

}  // namespace

platform::RunOutcome encode_run(const DumpLoader& load, const EncodeOptions& options,
                                std::size_t memory_limit, const std::string& track_file) {
  Encoding encoding = encode_track_image(load, options, memory_limit);
  return run_of(encoding, options, track_file);
}

platform::RunOutcome encode_run(const DumpFiles& files, const EncodeOptions& options,
                                std::size_t memory_limit, const std::string& track_file) {
  return encode_run(held(files), options, memory_limit, track_file);
}

platform::RunOutcome encode_run(const DumpFiles& files, const EncodeOptions& options,
                                Encoding& kept) {
  // Whatever `kept` held is replaced; afterwards its report is empty, but its image stays.
  kept = encode_track_image(held(files), options);
  return run_of(kept, options, kTrackFileName);
}

}  // namespace encoder
