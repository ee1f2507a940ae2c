/*
 * Turns the outcome of a run into text on the console, files on disk and an exit status. A run
 * that writes first calls enter_folder, which takes the folder's lock and finishes a replacement
 * that an earlier run left half done, and then carry_out. There each replacing file is first
 * written whole to a temporary file, and the temporary files are put in place together after the
 * last one, so a failure while writing leaves their targets as they were. Failures are told on the
 * console where they are found and travel up as false or as status 1.
 */
#include "os/run.h"

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "base/formatted.h"
#include "os/file_set.h"
#include "os/files.h"
#include "os/same_text.h"

namespace platform {
namespace {

// Hands each piece of a file to its temporary file and to the comparison
// with the earlier file, if there is one.
class ReplacementSink final : public ByteSink {
 public:
  ReplacementSink(ReplacementFile& file, SameText* same) : file_(file), same_(same) {}
  bool put(std::string_view piece) override {
    if (same_) same_->add(piece);
    return file_.append(piece);
  }

 private:
  // Both are borrowed and must outlive the sink, which write_whole makes for a single file. A null
  // `same_` means that nothing is compared.
  ReplacementFile& file_;
  SameText* same_;
};

// The bytes come either from the file's own stream function, which puts them piece by piece, or
// from `bytes` as one piece. finish() is reached only when every piece was taken, so a file cut
// short is never finished.
bool write_whole(ReplacementFile& out, const OutputFile& file, SameText* same) {
  ReplacementSink sink(out, same);
  return (file.stream ? file.stream(sink) : sink.put(file.bytes.view())) && out.finish();
}

// Shared by a replacement made now and by one finished for an earlier run, so both are told in the
// same words.
Diagnostic kept_warning(const std::string& kept_in) {
  return {Severity::warning,
          {},
          0,
          formatted("the text files here held other text; they are kept in %s.", kept_in.c_str())};
}

// Takes the lock, waiting for the run that holds it at most 5 s.
bool wait_for(Console& console, FolderLock& lock, LockKind kind) {
  using namespace std::chrono_literals;
  const auto start = std::chrono::steady_clock::now();
  bool said = false;
  // The lock is tried before the clock is looked at, so a free lock is taken with nothing printed.
  // Otherwise it is tried about every 20 ms: the first failure at 1 s or later prints the waiting
  // line once, and the first at 5 s or later gives up. A lock freed after 3 s thus gives one line
  // and true.
  while (!lock.take(kind)) {
    const auto waited = std::chrono::steady_clock::now() - start;
    // The lock file is read for its holder's name only when it is shown.
    const bool shown = waited >= 5s || (!said && waited >= 1s);
    const std::string holder = shown ? lock.holder() : std::string();
    if (waited >= 5s) {
      console.say(
          holder.empty()
              ? std::string(
                    "Another program is using the text files in this folder; nothing was done. Run this again once it has ended.\n")
              : formatted(
                    "%s is using the text files in this folder; nothing was done. Run this again once it has ended.\n",
                    holder.c_str()));
      return false;
    }
    if (!said && waited >= 1s) {
      console.print(
          holder.empty()
              ? std::string(
                    "Waiting for another program, which is using the text files in this folder...\n")
              : formatted("Waiting for %s, which is using the text files in this folder...\n",
                          holder.c_str()));
      said = true;
    }
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// Writes a file that replaces its target into its temporary file, which
// joins `written`; `differs` is set when it differs from its earlier bytes.
bool write_replacement(Console& console, const OutputFile& file, const OpenFolder& folder,
                       std::vector<ReplacementFile>& written, bool& differs) {
  Outcome<ReplacementFile> out = ReplacementFile::begin(file.path(), folder);
  if (!out) {
    console.say(out.message_or(file_message(file, FileMessage::cannot_open)));
    return false;
  }
  console.print(file_message(file, FileMessage::opened));
  std::optional<SameText> same;
  // Without a comparison `same` stays empty, a null pointer goes to the sink, and this file can
  // not set `differs`.
  if (file.compared_with_earlier) same.emplace(out->target(), file.uncompared_line, &folder);
  if (!write_whole(*out, file, same ? &*same : nullptr)) {
    console.say(file_message(file, FileMessage::cannot_write));
    return false;
  }
  // Once set, it stays set: one changed file is enough for the whole set to count as changed.
  differs = differs || (same && !same->same());
  written.push_back(std::move(*out));
  return true;
}

// Writes over the start of a file where it stands, with no temporary file, so the change is made
// at once and is no part of the later placing. The input names go along so that an output that is
// also an input can be refused as the same file.
bool overwrite_start(Console& console, const OutputFile& file) {
  std::vector<std::string> inputs;
  for (const auto& [name, failure] : file.inputs) inputs.push_back(name);
  const Update update = overwrite_file_start(file.path(), file.bytes.view(), inputs);
  switch (update.result) {
    case UpdateResult::cannot_open:
      console.say(update.refusal.empty() ? file_message(file, FileMessage::cannot_open)
                                         : update.refusal);
      return false;
    case UpdateResult::link:
      console.say(file_message(file, FileMessage::is_link));
      return false;
    case UpdateResult::hard_linked:
      console.say(file_message(file, FileMessage::hard_linked));
      return false;
    case UpdateResult::same_file:
      console.say(same_file_message(file, update.same_as));
      return false;
    // The results left here mean that the file was opened, cannot_write among them, so the opened
    // message comes before that failure is told.
    default:
      break;
  }
  console.print(file_message(file, FileMessage::opened));
  if (update.result == UpdateResult::cannot_write) {
    console.say(file_message(file, FileMessage::cannot_write));
    return false;
  }
  const std::optional<Diagnostic> made = created_warning(file);
  if (update.result == UpdateResult::created && made) console.print(*made);
  return true;
}

}  // namespace

// Returns the exit status: 1 as soon as a step fails, otherwise what the console reports at the
// end.
int carry_out(Console& console, const RunOutcome& outcome, const OpenFolder* folder) {
  if (!console.show(outcome.report)) return 1;
  // The files replaced are all in one folder: the run's own, or the one
  // named (dravolt -o), held open from here.
  std::optional<OpenFolder> named;
  // Declared after `named` and so destroyed before it: the temporary files do not outlive the
  // folder opened here for them.
  std::vector<ReplacementFile> written;
  // Runs parallel to `written`, entry for entry, so that `placed.failed` finds the file to name in
  // the message.
  std::vector<const OutputFile*> replaced;
  bool differs = false;
  for (const OutputFile& file : outcome.files) {
    if (!console.ok()) return 1;
    console.print(file_message(file, FileMessage::before));
    if (file.mode != OutputFile::Mode::overwrite_start) {
      // The folder passed in is used while its prefix fits the file's. Otherwise `named` is opened
      // once, and `folder` points to it from then on, so later files with the same prefix reuse
      // the open folder.
      if (folder == nullptr || folder->prefix() != folder_prefix(file.path())) {
        if (!named) named.emplace(folder_prefix(file.path()));
        folder = &*named;
      }
      if (!write_replacement(console, file, *folder, written, differs)) return 1;
      replaced.push_back(&file);
    } else if (!overwrite_start(console, file)) {
      return 1;
    }
    console.print(file_message(file, FileMessage::written));
    if (const std::optional<Diagnostic> warning = written_warning(file)) console.print(*warning);
  }
  if (!console.ok()) return 1;
  // The earlier files are kept when some text differs, unless earlier_equivalent says that the
  // difference does not matter. It is asked only after a difference was found, and a run without
  // that function keeps them.
  const bool keep = differs && !(outcome.earlier_equivalent && outcome.earlier_equivalent());
  // The first file decides for the run, and put_in_place_new gets that one alone, so a run in
  // create mode must have a single file to place.
  const bool create = !replaced.empty() && replaced[0]->mode == OutputFile::Mode::create;
  const SetOutcome placed =
      create ? put_in_place_new(written[0]) : put_in_place(written, outcome.set_of, keep);
  if (placed.result == SetResult::failed) {
    console.say(file_message(*replaced[placed.failed], FileMessage::cannot_place));
  }
  if (placed.result == SetResult::cannot_make) {
    console.say(formatted("Can not make %s; nothing was replaced.\n", placed.kept_in.c_str()));
  }
  if (placed.result == SetResult::cannot_sync) {
    console.say("Can not read this folder to make the new files durable; nothing was replaced.\n");
  }
  // With cannot_make, `kept_in` names what could not be made, which was told above; nothing is
  // kept there.
  if (!placed.kept_in.empty() && placed.result != SetResult::cannot_make) {
    console.print(kept_warning(placed.kept_in));
  }
  if (placed.result == SetResult::not_durable) {
    console.say(
        "The new files are in place, but this folder could not be synced: they may not survive a power cut.\n");
  }
  // Not durable counts as a failure too, although the new files are in place: the status is 1 and
  // the closing text is left out.
  if (placed.result != SetResult::placed) return 1;
  console.print(outcome.done);
  return console.status();
}

// True means that the lock is held as `kind` and the run may go on. A check changes no text file:
// it stops at a waiting record instead of finishing it, and leaves temporary files alone. The
// record is looked for only under the lock, since another run could be writing or finishing it
// until then.
bool enter_folder(Console& console, FolderLock& lock, LockKind kind,
                  const std::vector<std::string>& set, const std::vector<std::string>& outputs,
                  bool check) {
  if (!lock.usable()) {
    console.say(formatted(
        "%s is not a plain file of its own (a link, a folder, or a file with other names); nothing was done. Remove it and run again.\n",
        (lock.folder().prefix() + kLockFileName).c_str()));
    return false;
  }
  if (!wait_for(console, lock, kind)) return false;
  const OpenFolder& folder = lock.folder();
  std::string set_of;
  if (check && has_record(folder, &set_of)) {
    console.say(formatted(
        set_of.empty()
            ? "An interrupted replacement of the text files waits here; nothing was checked. Run dravolt or quobrin to finish it.\n"
            : "An interrupted replacement of the text files of %s waits here; nothing was checked. Run dravolt or quobrin to finish it.\n",
        set_of.c_str()));
    return false;
  }
  if (check) return console.ok();
  if (has_record(folder)) {
    // Finishing moves files, so a shared lock is first exchanged for an exclusive one, with the
    // same waiting and messages.
    if (kind == LockKind::shared && !wait_for(console, lock, LockKind::exclusive)) return false;
    // Another run may have finished it meanwhile: then nothing is said.
    const Interrupted interrupted = finish_interrupted(folder, set);
    if (interrupted.state == Interrupted::set_aside) {
      console.say(formatted(
          "%s does not match the files in this folder; it was set aside as %s and no file was changed. Check the text files, then remove it.\n",
          (folder.prefix() + kRecordName).c_str(), interrupted.set_aside_as.c_str()));
      return false;
    }
    if (interrupted.state == Interrupted::unreadable) {
      console.say(
          "textfiles.replacing, left by an interrupted run, can not be read; nothing was done. Check the text files, then remove it.\n");
      return false;
    }
    if (interrupted.state == Interrupted::stuck) {
      console.say(formatted(
          "Could not finish replacing the text files of %s, interrupted earlier, nor put the earlier ones back; nothing was done. Make the folder writable and run again.\n",
          interrupted.set_of.c_str()));
      return false;
    }
    // Finished or put back, the folder holds one whole set again, so the run is told and goes on.
    if (interrupted.state != Interrupted::none) {
      console.print(formatted(
          interrupted.state == Interrupted::finished
              ? "Finished replacing the text files of %s, interrupted earlier.\n"
              : "Could not finish replacing the text files of %s, interrupted earlier; the earlier text files are back in place.\n",
          interrupted.set_of.c_str()));
    }
    if (!interrupted.kept_in.empty()) console.print(kept_warning(interrupted.kept_in));
    // Back to the kind the caller asked for, so that other shared runs need not wait for this one.
    if (kind == LockKind::shared && !lock.take(LockKind::shared)) return false;
  }
  // Comes last, so a run refused above has not removed any temporary file.
  remove_stale_temporaries(folder, outputs);
  return console.ok();
}

// For a run that writes nothing: the report alone decides the status, and 1 stands for a report
// that stops the run.
int check_out(Console& console, const RunOutcome& outcome) {
  return console.show(outcome.report) ? console.status() : 1;
}

// A line without a reply text says an empty one, and its status still goes through the console.
int reply(Console& console, const CommandLine& line) {
  console.say(line.reply.value_or(""));
  return console.status(line.reply_status);
}

}  // namespace platform
