// SPDX-License-Identifier: GPL-3.0-or-later
#include "history.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "byte_codec.h"
#include "file_io.h"
#include "history_place.h"
#include "journal.h"
#include "utf8_path.h"

namespace gamedb {

namespace fs = std::filesystem;

// The file: a magic, the header's length, the header (the game folder's
// path, its identity, whether older changes were let go) and its checksum;
// then the frames: the body's length, a status byte, the body, the body's
// checksum and its length again, so that the last frame is found from the
// end. An entry's body: its number, time and the entry this one undoes, the
// program, the words, and its ranges (file name, offset, size, old bytes, new
// bytes). Numbers are little-endian.
namespace {

constexpr std::string_view kMagic = "PLHIST01";
constexpr std::size_t kFrameOverhead = 4 + 1 + 8 + 4;

enum Status : std::uint8_t { kPending = 'P', kLanded = 'L', kNotLanded = 'X' };

class Encoder {
 public:
  void Number(std::uint64_t value, std::size_t width) { PutNumber(out_, value, width); }
  void Bytes(std::span<const std::uint8_t> bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }
  void Text(std::string_view text, std::size_t lengthWidth) {
    Number(text.size(), lengthWidth);
    out_.insert(out_.end(), text.begin(), text.end());
  }
  [[nodiscard]] std::vector<std::uint8_t>& Out() { return out_; }

 private:
  std::vector<std::uint8_t> out_;
};

// A ByteReader that also reads into owned bytes and texts.
class Decoder : public ByteReader {
 public:
  using ByteReader::ByteReader;
  using ByteReader::Bytes;
  bool Bytes(std::uint64_t n, std::vector<std::uint8_t>& out) {
    std::span<const std::uint8_t> run;
    if (!Bytes(n, run)) return false;
    out.assign(run.begin(), run.end());
    return true;
  }
  bool Text(std::size_t lengthWidth, std::string& out) {
    std::uint64_t n = 0;
    std::span<const std::uint8_t> run;
    if (!Number(lengthWidth, n) || !Bytes(n, run)) return false;
    out.assign(run.begin(), run.end());
    return true;
  }
};

std::uint64_t NumberAt(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) {
  std::uint64_t value = 0;
  Decoder(bytes.subspan(at, width)).Number(width, value);
  return value;
}

struct Header {
  std::string gameFolder;
  std::string identity;
  bool olderLetGo = false;
};

std::vector<std::uint8_t> EncodeHeader(const Header& header) {
  Encoder body;
  body.Text(header.gameFolder, 2);
  body.Text(header.identity, 2);
  body.Number(header.olderLetGo ? 1 : 0, 1);
  Encoder file;
  file.Bytes(std::span(reinterpret_cast<const std::uint8_t*>(kMagic.data()), kMagic.size()));
  file.Number(body.Out().size(), 4);
  file.Bytes(body.Out());
  file.Number(Checksum(body.Out()), 8);
  return std::move(file.Out());
}

// The header at the start of `bytes`, and where the frames begin; none for a
// damaged or foreign one.
std::optional<Header> DecodeHeader(std::span<const std::uint8_t> bytes, std::size_t& end) {
  if (bytes.size() < kMagic.size() + 4 ||
      !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
    return std::nullopt;
  }
  const std::uint64_t length = NumberAt(bytes, kMagic.size(), 4);
  const std::size_t start = kMagic.size() + 4;
  if (bytes.size() - start < length + 8) return std::nullopt;
  const auto body = bytes.subspan(start, length);
  if (NumberAt(bytes, start + length, 8) != Checksum(body)) return std::nullopt;
  Decoder decoder(body);
  Header header;
  std::uint64_t letGo = 0;
  if (!decoder.Text(2, header.gameFolder) || !decoder.Text(2, header.identity) ||
      !decoder.Number(1, letGo) || !decoder.AtEnd()) {
    return std::nullopt;
  }
  header.olderLetGo = letGo != 0;
  end = start + length + 8;
  return header;
}

std::vector<std::uint8_t> EncodeEntryBody(const HistoryEntry& entry) {
  Encoder body;
  body.Number(entry.number, 8);
  body.Number(static_cast<std::uint64_t>(entry.when), 8);
  body.Number(entry.note.undoes, 8);
  body.Text(entry.note.program, 2);
  body.Text(entry.note.words, 4);
  body.Number(entry.ranges.size(), 4);
  for (const ChangedRange& range : entry.ranges) {
    body.Text(range.file, 1);
    body.Number(static_cast<std::uint64_t>(range.offset), 4);
    body.Number(range.oldBytes.size(), 4);
    body.Bytes(range.oldBytes);
    body.Bytes(range.newBytes);
  }
  return std::move(body.Out());
}

std::optional<HistoryEntry> DecodeEntryBody(std::span<const std::uint8_t> body) {
  Decoder decoder(body);
  HistoryEntry entry;
  std::uint64_t when = 0;
  std::uint64_t count = 0;
  if (!decoder.Number(8, entry.number) || !decoder.Number(8, when) ||
      !decoder.Number(8, entry.note.undoes) || !decoder.Text(2, entry.note.program) ||
      !decoder.Text(4, entry.note.words) || !decoder.Number(4, count)) {
    return std::nullopt;
  }
  entry.when = static_cast<std::int64_t>(when);
  for (std::uint64_t i = 0; i < count; ++i) {
    ChangedRange range;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    if (!decoder.Text(1, range.file) || !decoder.Number(4, offset) || !decoder.Number(4, size) ||
        !decoder.Bytes(size, range.oldBytes) || !decoder.Bytes(size, range.newBytes)) {
      return std::nullopt;
    }
    range.offset = static_cast<std::int64_t>(offset);
    entry.ranges.push_back(std::move(range));
  }
  if (!decoder.AtEnd()) return std::nullopt;
  return entry;
}

std::vector<std::uint8_t> EncodeFrame(std::span<const std::uint8_t> body, std::uint8_t status) {
  Encoder frame;
  frame.Number(body.size(), 4);
  frame.Number(status, 1);
  frame.Bytes(body);
  frame.Number(Checksum(body), 8);
  frame.Number(body.size(), 4);
  return std::move(frame.Out());
}

struct Frame {
  std::size_t offset = 0;  // in the file
  std::uint8_t status = kPending;
  HistoryEntry entry;
};

// The frame at `at`, or none when it is not whole or not sound.
std::optional<Frame> DecodeFrameAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  if (bytes.size() - at < kFrameOverhead) return std::nullopt;
  const std::uint64_t length = NumberAt(bytes, at, 4);
  if (bytes.size() - at - kFrameOverhead < length) return std::nullopt;
  const auto body = bytes.subspan(at + 5, length);
  if (NumberAt(bytes, at + 5 + length, 8) != Checksum(body) ||
      NumberAt(bytes, at + 13 + length, 4) != length) {
    return std::nullopt;
  }
  std::optional<HistoryEntry> entry = DecodeEntryBody(body);
  if (!entry) return std::nullopt;
  return Frame{at, bytes[at + 4], std::move(*entry)};
}

struct ParsedHistory {
  Header header;
  std::vector<Frame> frames;
  // The frames end here; anything after it is the torn last frame of an
  // append cut short, which never landed.
  std::size_t soundEnd = 0;
};

// The whole file; none when it is damaged: a header that is not sound, or a
// frame that is not sound with more after it than an append cut short leaves.
std::optional<ParsedHistory> ParseHistory(std::span<const std::uint8_t> bytes) {
  ParsedHistory parsed;
  std::size_t at = 0;
  std::optional<Header> header = DecodeHeader(bytes, at);
  if (!header) return std::nullopt;
  parsed.header = std::move(*header);
  while (at < bytes.size()) {
    std::optional<Frame> frame = DecodeFrameAt(bytes, at);
    if (!frame) {
      // Torn: its length reaches the end or past it (or cannot be read).
      const bool torn =
          bytes.size() - at < 4 || NumberAt(bytes, at, 4) + kFrameOverhead >= bytes.size() - at;
      if (!torn) return std::nullopt;
      break;
    }
    if (!parsed.frames.empty() && frame->entry.number <= parsed.frames.back().entry.number) {
      return std::nullopt;
    }
    at += kFrameOverhead + NumberAt(bytes, at, 4);
    parsed.frames.push_back(std::move(*frame));
  }
  parsed.soundEnd = at;
  return parsed;
}

// An open history file, with its length.
DbFile OpenPath(const std::string& path, PlatformFiles& files, Access access) {
  const CallResult opened = Retrying([&] { return files.Open(path, access); });
  if (opened.value < 0) throw DbError(path, opened.error);
  const auto handle = static_cast<int>(opened.value);
  const CallResult size = Retrying([&] { return files.Size(handle); });
  if (size.value < 0) {
    (void)files.Close(handle);
    throw DbError(path, size.error);
  }
  return DbFile(files, path, handle, size.value);
}

std::vector<std::uint8_t> ReadWhole(DbFile& file) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Length()));
  ReadWholeAt(file, 0, bytes);
  return bytes;
}

// Writes a whole new history under a temporary name, flushed, then puts it in
// the file's place, so that a history is never seen half made.
void WriteWholeHistory(const std::string& path, std::span<const std::uint8_t> bytes,
                       PlatformFiles& files) {
  const std::string temporary = path + ".new";
  (void)files.Remove(temporary);  // left by an earlier try cut short
  const CallResult created = Retrying([&] { return files.Create(temporary); });
  if (created.value < 0) throw DbError(temporary, created.error);
  DbFile file(files, temporary, static_cast<int>(created.value), 0);
  WriteWholeAt(file, 0, bytes);
  CloseDbFile(file);  // flushes
  std::error_code error;
  fs::rename(PathFromUtf8(temporary), PathFromUtf8(path), error);
  if (error) {
    (void)files.Remove(temporary);
    throw DbError(path, HistoryErrorOf(error));
  }
  const CallResult flushed =
      Retrying([&] { return files.FlushFolder(Utf8FromPath(PathFromUtf8(path).parent_path())); });
  if (flushed.value < 0) throw DbError(Utf8FromPath(PathFromUtf8(path).parent_path()), flushed.error);
}

std::vector<std::uint8_t> EncodeHistory(const Header& header, std::span<const Frame> frames) {
  std::vector<std::uint8_t> bytes = EncodeHeader(header);
  for (const Frame& frame : frames) {
    const std::vector<std::uint8_t> encoded =
        EncodeFrame(EncodeEntryBody(frame.entry), frame.status);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  return bytes;
}

// Moves a damaged history out of the way, under a name no other bears, and
// says where.
std::string SetAside(const std::string& path) {
  for (int n = 1;; ++n) {
    const std::string aside = path + ".damaged-" + std::to_string(n);
    std::error_code error;
    if (fs::exists(fs::symlink_status(PathFromUtf8(aside), error))) continue;
    fs::rename(PathFromUtf8(path), PathFromUtf8(aside), error);
    if (error) throw DbError(path, HistoryErrorOf(error));
    return aside;
  }
}

// The user's history folder, and any folder above it that is missing, made
// for the user alone, as the XDG rules ask of a folder they name.
void MakeHistoryFolder(const std::string& root) {
  std::vector<fs::path> missing;
  std::error_code error;
  // Only folders known to be missing: one that cannot be looked at is left
  // as it is.
  for (fs::path folder = PathFromUtf8(root);
       !folder.empty() && !fs::exists(folder, error) && !error; folder = folder.parent_path()) {
    missing.push_back(folder);
    if (folder == folder.parent_path()) break;
  }
  fs::create_directories(PathFromUtf8(root), error);
  if (error) throw DbError(root, HistoryErrorOf(error));
  for (const fs::path& made : missing) fs::permissions(made, fs::perms::owner_all, error);
}

// The header names the place's folder and identity.
bool IsHistoryOf(const Header& header, const HistoryPlace& place) {
  return FolderKeyOf(header.gameFolder) == FolderKeyOf(place.gameFolder) &&
         header.identity == place.identity;
}

bool JournalIsThere(PlatformFiles& gameFiles) {
  return KindOf(JournalFileName, gameFiles) != PathKind::Missing;
}

// Whether the game's files hold every byte the change wrote.
bool HoldsNewBytes(const HistoryEntry& entry, PlatformFiles& gameFiles) {
  for (const ChangedRange& range : entry.ranges) {
    std::optional<DbFile> file;
    try {
      file.emplace(OpenDbFile(range.file, gameFiles, Access::Read));
    } catch (const DbError& error) {
      if (error.Kind() == DbErrorKind::Platform) throw;
      return false;
    }
    std::vector<std::uint8_t> now(range.newBytes.size());
    const bool inside =
        ReadRecordAt(*file, Position{static_cast<std::int32_t>(range.offset + 1)}, now);
    CloseDbFile(*file);
    if (!inside || now != range.newBytes) return false;
  }
  return true;
}

}  // namespace

std::string HistoryPlace::FilePath() const {
  const std::string folder = FolderKeyOf(gameFolder);
  std::vector<std::uint8_t> key(folder.begin(), folder.end());
  key.push_back(0);
  key.insert(key.end(), identity.begin(), identity.end());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name;
  for (std::uint64_t hash = Checksum(key), i = 0; i < 16; ++i, hash >>= 4) {
    name.insert(name.begin(), kHex[hash & 15]);
  }
  return Utf8FromPath(PathFromUtf8(root) / (name + ".history"));
}

HistoryPlace HistoryPlaceOf(const std::string& root, PlatformFiles& gameFiles) {
  const std::string folder = gameFiles.Folder();
  std::error_code error;
  fs::path path = PathFromUtf8(folder.empty() ? CurrentDirectory() : folder);
  const fs::path canonical = fs::weakly_canonical(path, error);
  if (!error) path = canonical;
  const FileIdentity identity = IdentityOfFolder(gameFiles);
  return {root, Utf8FromPath(path),
          std::to_string(identity.volume) + ":" + std::to_string(identity.file)};
}

std::vector<ChangedRange> MergeRanges(const std::vector<ChangedRange>& written) {
  // By file, in the order first written; within a file by offset.
  std::vector<std::string> files;
  for (const ChangedRange& range : written) {
    if (std::ranges::find(files, range.file) == files.end()) files.push_back(range.file);
  }
  std::vector<ChangedRange> merged;
  for (const std::string& name : files) {
    std::vector<const ChangedRange*> ranges;
    for (const ChangedRange& range : written) {
      if (range.file == name && !range.oldBytes.empty()) ranges.push_back(&range);
    }
    std::vector<const ChangedRange*> byOffset = ranges;
    std::ranges::stable_sort(byOffset, {}, &ChangedRange::offset);
    std::size_t first = 0;
    while (first < byOffset.size()) {
      const std::int64_t start = byOffset[first]->offset;
      std::int64_t end = start;
      std::size_t last = first;
      for (; last < byOffset.size() && byOffset[last]->offset <= end; ++last) {
        end = std::max(end, byOffset[last]->offset +
                                static_cast<std::int64_t>(byOffset[last]->oldBytes.size()));
      }
      ChangedRange span{
          name, start, std::vector<std::uint8_t>(static_cast<std::size_t>(end - start)), {}};
      // Every range's old bytes are the file's before the change; the new
      // bytes are the writes made over them in their order.
      for (std::size_t i = first; i < last; ++i) {
        std::ranges::copy(byOffset[i]->oldBytes,
                          span.oldBytes.begin() + (byOffset[i]->offset - start));
      }
      span.newBytes = span.oldBytes;
      for (const ChangedRange* range : ranges) {
        if (range->offset < start || range->offset >= end) continue;
        std::ranges::copy(range->newBytes, span.newBytes.begin() + (range->offset - start));
      }
      merged.push_back(std::move(span));
      first = last;
    }
  }
  return merged;
}

FolderHistory ReadHistory(const HistoryPlace& place, PlatformFiles& gameFiles) {
  FolderHistory history;
  const std::string path = place.FilePath();
  if (KindOf(path, gameFiles) == PathKind::Missing) return history;
  std::optional<ParsedHistory> parsed;
  {
    DbFile file = OpenPath(path, gameFiles, Access::Read);
    const std::vector<std::uint8_t> bytes = ReadWhole(file);
    CloseDbFile(file);
    parsed = ParseHistory(bytes);
  }
  if (!parsed || !IsHistoryOf(parsed->header, place)) {
    history.setAside = SetAside(path);
    return history;
  }
  history.olderLetGo = parsed->header.olderLetGo;
  for (std::size_t i = 0; i < parsed->frames.size(); ++i) {
    Frame& frame = parsed->frames[i];
    bool landed = frame.status == kLanded;
    // Only the newest entry can still wait to be settled; while the journal
    // is there, its change is either under way or to be put back.
    if (frame.status == kPending && i + 1 == parsed->frames.size()) {
      landed = !JournalIsThere(gameFiles) && HoldsNewBytes(frame.entry, gameFiles);
    }
    if (landed) history.entries.push_back(std::move(frame.entry));
  }
  return history;
}

namespace {

// The history file as the next entry finds it, made sound: created when
// missing, set aside when damaged, rewritten when an append was cut short,
// its newest entry settled. Reads only the header and the last frame when the
// file ends with a sound one.
struct OpenHistory {
  std::optional<DbFile> file;
  Header header;
  std::int64_t end = 0;
  std::uint64_t lastNumber = 0;
  std::string setAside;
};

void Settle(DbFile& file, const Frame& frame, PlatformFiles& gameFiles) {
  if (frame.status != kPending) return;
  const std::uint8_t status = HoldsNewBytes(frame.entry, gameFiles) ? kLanded : kNotLanded;
  WriteWholeAt(file, static_cast<std::int64_t>(frame.offset) + 4, std::span(&status, 1));
}

// The header of an open history, read alone; none when it is not sound.
std::optional<Header> ReadHeader(DbFile& file, std::size_t& end) {
  const auto length = static_cast<std::size_t>(file.Length());
  std::vector<std::uint8_t> head(std::min(length, kMagic.size() + 4));
  ReadWholeAt(file, 0, head);
  if (head.size() < kMagic.size() + 4) return std::nullopt;
  const std::uint64_t bodyLength = NumberAt(head, kMagic.size(), 4);
  if (length - head.size() < bodyLength + 8) return std::nullopt;
  head.resize(head.size() + static_cast<std::size_t>(bodyLength) + 8);
  ReadWholeAt(file, 0, head);
  return DecodeHeader(head, end);
}

// The last frame of a file that ends with a sound one, read from its end.
std::optional<Frame> LastFrame(DbFile& file, std::size_t headerEnd) {
  const auto length = static_cast<std::size_t>(file.Length());
  if (length - headerEnd < kFrameOverhead) return std::nullopt;
  std::array<std::uint8_t, 4> trailer{};
  ReadWholeAt(file, file.Length() - 4, trailer);
  const std::uint64_t bodyLength = NumberAt(trailer, 0, 4);
  if (length - headerEnd < bodyLength + kFrameOverhead) return std::nullopt;
  const std::size_t at = length - kFrameOverhead - static_cast<std::size_t>(bodyLength);
  std::vector<std::uint8_t> bytes(length - at);
  ReadWholeAt(file, static_cast<std::int64_t>(at), bytes);
  std::optional<Frame> frame = DecodeFrameAt(bytes, 0);
  if (frame) frame->offset = at;
  return frame;
}

OpenHistory OpenForAppend(const HistoryPlace& place, PlatformFiles& gameFiles) {
  const std::string path = place.FilePath();
  OpenHistory history;
  history.header = {place.gameFolder, place.identity, false};
  if (KindOf(path, gameFiles) == PathKind::Missing) {
    MakeHistoryFolder(place.root);
    WriteWholeHistory(path, EncodeHeader(history.header), gameFiles);
  }
  history.file.emplace(OpenPath(path, gameFiles, Access::ReadWrite));
  DbFile& file = *history.file;

  // The quick way: a sound header and a sound last frame.
  std::size_t headerEnd = 0;
  std::optional<Header> header = ReadHeader(file, headerEnd);
  if (header && IsHistoryOf(*header, place)) {
    history.header = *header;
    if (static_cast<std::size_t>(file.Length()) == headerEnd) {
      history.end = file.Length();
      return history;
    }
    if (std::optional<Frame> last = LastFrame(file, headerEnd)) {
      Settle(file, *last, gameFiles);
      history.end = file.Length();
      history.lastNumber = last->entry.number;
      return history;
    }
  }

  // The whole file: an append cut short is dropped by writing it anew; a
  // damaged history is set aside and a new one begun.
  std::optional<ParsedHistory> parsed = ParseHistory(ReadWhole(file));
  CloseDbFile(file);
  history.file.reset();
  if (!parsed || !IsHistoryOf(parsed->header, place)) {
    history.setAside = SetAside(path);
    WriteWholeHistory(path, EncodeHeader(history.header), gameFiles);
  } else {
    history.header = parsed->header;
    if (!parsed->frames.empty()) {
      Frame& last = parsed->frames.back();
      if (last.status == kPending) {
        last.status = HoldsNewBytes(last.entry, gameFiles) ? kLanded : kNotLanded;
      }
      history.lastNumber = last.entry.number;
    }
    WriteWholeHistory(path, EncodeHistory(history.header, parsed->frames), gameFiles);
  }
  history.file.emplace(OpenPath(path, gameFiles, Access::ReadWrite));
  history.end = history.file->Length();
  return history;
}

// Lets the oldest entries go until `room` bytes more stay within the bound
// (and a quarter of it is free, so that this is not done at every change).
void MakeRoom(OpenHistory& history, const std::string& path, std::size_t room, std::int64_t bound,
              PlatformFiles& gameFiles) {
  if (history.end + static_cast<std::int64_t>(room) <= bound) return;
  std::optional<ParsedHistory> parsed = ParseHistory(ReadWhole(*history.file));
  CloseDbFile(*history.file);
  history.file.reset();
  if (!parsed) throw DbError(DbErrorKind::Shortened, path);  // changed under us
  std::vector<Frame>& frames = parsed->frames;
  std::int64_t size = static_cast<std::int64_t>(parsed->soundEnd);
  const std::int64_t target = bound - bound / 4 - static_cast<std::int64_t>(room);
  std::size_t drop = 0;
  for (; drop < frames.size() && size > target; ++drop) {
    const std::size_t next = drop + 1 < frames.size() ? frames[drop + 1].offset : parsed->soundEnd;
    size -= static_cast<std::int64_t>(next - frames[drop].offset);
  }
  frames.erase(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(drop));
  history.header.olderLetGo = history.header.olderLetGo || drop > 0;
  WriteWholeHistory(path, EncodeHistory(history.header, frames), gameFiles);
  history.file.emplace(OpenPath(path, gameFiles, Access::ReadWrite));
  history.end = history.file->Length();
}

}  // namespace

PendingEntry AppendPendingEntry(const HistoryPlace& place, const HistoryNote& note,
                                std::int64_t when, const std::vector<ChangedRange>& ranges,
                                PlatformFiles& gameFiles, std::int64_t bound) {
  const std::string path = place.FilePath();
  HistoryEntry entry{0, when, note, MergeRanges(ranges)};
  std::vector<std::uint8_t> body = EncodeEntryBody(entry);
  const std::size_t headerSize = EncodeHeader({place.gameFolder, place.identity, true}).size();
  if (static_cast<std::int64_t>(headerSize + body.size() + kFrameOverhead) > bound) {
    throw DbError(path, EFBIG);
  }
  OpenHistory history = OpenForAppend(place, gameFiles);
  MakeRoom(history, path, body.size() + kFrameOverhead, bound, gameFiles);
  entry.number = history.lastNumber + 1;
  body = EncodeEntryBody(entry);
  const std::vector<std::uint8_t> frame = EncodeFrame(body, kPending);
  WriteWholeAt(*history.file, history.end, frame);
  CloseDbFile(*history.file);  // flushes: on disk before the journal goes
  return {path, history.end + 4, entry.number, history.setAside};
}

void ConfirmEntry(const PendingEntry& entry, PlatformFiles& files) {
  // Closed without a flush: a status byte lost to a power cut leaves the
  // entry pending, and it is settled as landed then.
  DbFile file = OpenPath(entry.path, files, Access::ReadWrite);
  // Only when the frame there is still this pending entry's: another
  // program's change may have settled it, or rewritten the file, meanwhile.
  std::array<std::uint8_t, 9> frameStart{};
  if (entry.statusAt + 9 <= file.Length()) {
    ReadWholeAt(file, entry.statusAt, frameStart);
    if (frameStart[0] == kPending && NumberAt(frameStart, 1, 8) == entry.number) {
      const std::uint8_t landed = kLanded;
      WriteWholeAt(file, entry.statusAt, std::span(&landed, 1));
    }
  }
}

}  // namespace gamedb
