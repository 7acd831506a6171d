#include "input/join.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <system_error>
#include <thread>
#include <utility>

#include "input/datetime.h"
#include "input/formats.h"
#include "input/loading.h"
#include "input/messages.h"
#include "input/readings.h"
#include "input/sha256.h"
#include "input/text.h"
#include "platform/files.h"

namespace vexa {

namespace fs = std::filesystem;

namespace {

// The time a line stands for, on the line of seconds, as its layout writes
// it: the climate family's "Date/Time" field, the motion log's date and
// time, a paired-column line's date and its first time. False when the line
// has none that reads.
bool stampOf(int layout, std::string_view line, Seconds& seconds) {
  if (isClimateFamily(layout)) {
    // "2021-01-11T00:00:00+03:00": the "T" a blank, the zone "+03:00" gone,
    // as Open reads it.
    std::string_view field = trimSpaces(head(line));
    if (field.ends_with("+03:00")) {
      field.remove_suffix(6);
    }
    char stamp[32];
    if (field.size() >= sizeof stamp) {
      return false;
    }
    std::replace_copy(field.begin(), field.end(), stamp, 'T', ' ');
    return tryParseStampSeconds(std::string_view(stamp, field.size()), seconds);
  }
  const std::string_view date = trimSpaces(head(line));
  std::string_view rest = remainder(line);
  std::string_view time = trimSpaces(head(rest));
  if (isPairedColumns(layout)) {
    // The first pair whose time is given.
    while (time.empty() && rest.find(',') != std::string_view::npos) {
      rest = remainder(remainder(rest));
      time = trimSpaces(head(rest));
    }
    long long days = 0;
    int second = 0;
    if (!tryParseDate(date, days) || !tryParseTimeOfDay(time, second)) {
      return false;
    }
    seconds = secondsOf(days, second);
    return true;
  }
  int second = 0;
  try {
    const double day = parseMonthDayYear(date);
    if (!tryParseTimeOfDay(time, second)) {
      return false;
    }
    seconds = secondsOfSerial(day) + second;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Where one line of one file lies in that file's part, and its time.
struct Placed {
  Seconds time = 0;
  std::uint64_t offset = 0;
  std::uint32_t length = 0;
  std::uint16_t file = 0;
  bool timed = false;  // false: no time reads; it follows the line before it
};

bool hasStateWord(std::string_view line) {
  return std::any_of(std::begin(kStateWords), std::end(kStateWords),
                     [&](const char* word) { return line.find(word) != std::string_view::npos; });
}

// One download as its one reading found it.
struct Download {
  std::string file;
  platform::FileState state;    // while it was read
  std::string part;             // its lines, when they do not stand in it as read
  std::vector<Placed> placed;   // where each line stands, in its order
  std::string header;           // its header line, as UTF-8
  int layout = kUnknownFormat;  // as the header line gives it
  bool stateWords = false;      // a paired-column line of states
  TextEncoding encoding = TextEncoding::Utf8;
  std::string failure;  // why it is left out, when it is
  // Where its lines are read back from: the file itself, or (its lines
  // decoded from UTF-16) its part.
  const std::string& source() const { return part.empty() ? file : part; }
};

// Receives every line of a download as it is read: the header kept, each
// other line placed where it stands in the file, or, when it came decoded,
// written to the download's part and placed there.
class PartWriter final : public RawLineSink {
 public:
  PartWriter(Download& download, std::string partPath, std::uint16_t file)
      : d_(download), partPath_(std::move(partPath)), file_(file) {}

  void begin() override {
    // A file read again (it changed meanwhile) starts again.
    d_.placed.clear();
    d_.part.clear();
    out_.close();
    out_.clear();
    offset_ = 0;
    d_.header.clear();
    d_.layout = kUnknownFormat;
    d_.stateWords = false;
    last_ = std::numeric_limits<Seconds>::min();
  }

  void line(std::size_t index, std::string_view text, std::uint64_t offset) override {
    if (index == 0) {
      d_.header = std::string(text);  // decoded once the encoding is known
      d_.layout = recogniseHeader(text);
      return;
    }
    if (d_.layout == kUnknownFormat || text.empty()) {
      return;
    }
    Placed p;
    p.file = file_;
    p.length = static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), UINT32_MAX));
    p.timed = stampOf(d_.layout, text, p.time);
    if (!p.timed) {
      p.time = last_;
    }
    last_ = p.time;
    if (d_.layout == kPairedNumeric && !d_.stateWords) {
      d_.stateWords = hasStateWord(text);
    }
    if (offset != RawLineSink::kNotInFile) {
      p.offset = offset;
    } else {
      if (d_.part.empty()) {
        d_.part = partPath_;
        out_.open(platform::pathOf(d_.part), std::ios::binary | std::ios::trunc);
      }
      p.offset = offset_;
      out_.write(text.data(), p.length);
      offset_ += p.length;
    }
    d_.placed.push_back(p);
  }

  void finish() {
    if (!d_.part.empty()) {
      out_.close();
      if (!out_) {
        throw FileReadError(d_.part, "не удалось записать временный файл");
      }
    }
  }

 private:
  Download& d_;
  std::string partPath_;
  std::uint16_t file_;
  std::ofstream out_;
  std::uint64_t offset_ = 0;
  Seconds last_ = std::numeric_limits<Seconds>::min();
};

// Reads each download once, several side by side.
void readDownloads(const std::vector<std::string>& files, std::vector<Download>& downloads,
                   const std::string& folder) {
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i; (i = next++) < files.size();) {
      Download& d = downloads[i];
      d.file = files[i];
      if (isRefusedName(platform::absoluteText(d.file))) {
        d.failure = d.file + ": " + std::string(kRefusedNameMessage);
        continue;
      }
      try {
        PartWriter writer(
            d, platform::textOf(platform::pathOf(folder) / ("part-" + std::to_string(i) + ".txt")),
            static_cast<std::uint16_t>(i));
        d.encoding = readExportLinesOnce(d.file, writer, d.state);
        writer.finish();
        std::string scratch;
        d.header = std::string(decodeLine(d.header, d.encoding, scratch));
        if (d.layout == kUnknownFormat) {
          d.failure = d.file + ": " + std::string(kUnknownFormatMessage);
        }
      } catch (const std::exception& error) {
        d.failure = d.file + ": " + messageOf(error);
      }
      if (!d.failure.empty()) {
        std::vector<Placed>().swap(d.placed);
      }
    }
  };
  const std::size_t threads =
      std::min<std::size_t>(files.size(), std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> helpers;
  for (std::size_t t = 1; t < threads; ++t) {
    helpers.emplace_back(work);
  }
  work();
  for (std::thread& helper : helpers) {
    helper.join();
  }
}

// Reads placed lines back from the downloads, a large piece at a time: the
// lines of one download mostly come in its order.
class PartReader {
 public:
  explicit PartReader(const std::vector<Download>& downloads) : downloads_(downloads) {
    for (const Download& d : downloads) {
      if (!d.failure.empty()) {
        parts_.emplace_back();
        continue;
      }
      auto& in =
          parts_.emplace_back(std::make_unique<platform::InputFile>(platform::pathOf(d.source())));
      if (in->error() != 0) {
        throw FileReadError(d.source(), "не удалось прочитать файл снова");
      }
    }
    pieces_.resize(downloads.size());
  }
  // The line as UTF-8; it stands until the next line of its download is read.
  std::string_view text(const Placed& p) {
    Piece& piece = pieces_[p.file];
    if (p.offset < piece.from || p.offset + p.length > piece.from + piece.bytes.size()) {
      constexpr std::size_t kPiece = std::size_t{1} << 20;
      piece.bytes.resize(std::max<std::size_t>(kPiece, p.length));
      std::size_t got = 0;
      while (got < p.length) {
        int error = 0;
        const std::int64_t n = parts_[p.file]->readAt(
            piece.bytes.data() + got, piece.bytes.size() - got, p.offset + got, error);
        if (n <= 0) {
          throw FileReadError(downloads_[p.file].source(), "не удалось прочитать файл снова");
        }
        got += static_cast<std::size_t>(n);
      }
      piece.bytes.resize(got);
      piece.from = p.offset;
    }
    const std::string_view raw(piece.bytes.data() + (p.offset - piece.from), p.length);
    return decodeLine(raw, downloads_[p.file].encoding, piece.scratch);
  }
  // Raises FileReadError when a download read back from itself changed
  // since it was read.
  void checkUnchanged() const {
    for (std::size_t i = 0; i < downloads_.size(); ++i) {
      const Download& d = downloads_[i];
      if (!d.failure.empty() || !d.part.empty()) {
        continue;
      }
      platform::FileState now;
      int error = 0;
      if (!parts_[i]->state(now, error) || !(now == d.state)) {
        throw FileReadError(d.file,
                            "файл изменился, пока выгрузки объединялись; объедините их снова");
      }
    }
  }

 private:
  struct Piece {
    std::uint64_t from = 0;  // where the bytes held begin
    std::string bytes;
    std::string scratch;
  };
  const std::vector<Download>& downloads_;
  std::vector<std::unique_ptr<platform::InputFile>> parts_;
  std::vector<Piece> pieces_;
};

// A stretch of one download's lines that stands whole in time order.
struct Span {
  std::uint16_t file = 0;
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The downloads' lines in time order, as stretches of each download's
// lines; among lines of one time, the files in their order, each file's
// lines as they stood. A download's lines are mostly in order already and
// downloads overlap at their ends only, so a few long stretches make the
// whole, and no line is moved.
std::vector<Span> inTimeOrder(std::vector<Download>& downloads) {
  const auto earlier = [](const Placed& a, const Placed& b) { return a.time < b.time; };
  // The heads of the downloads not yet taken, earliest first (the first
  // named among heads of one time).
  std::vector<std::size_t> head(downloads.size(), 0);
  const auto later = [&](std::uint16_t a, std::uint16_t b) {
    const Seconds ta = downloads[a].placed[head[a]].time;
    const Seconds tb = downloads[b].placed[head[b]].time;
    return ta != tb ? ta > tb : a > b;
  };
  std::priority_queue<std::uint16_t, std::vector<std::uint16_t>, decltype(later)> heads(later);
  for (std::size_t i = 0; i < downloads.size(); ++i) {
    std::vector<Placed>& placed = downloads[i].placed;
    if (!std::is_sorted(placed.begin(), placed.end(), earlier)) {
      std::stable_sort(placed.begin(), placed.end(), earlier);
    }
    if (!placed.empty()) {
      heads.push(static_cast<std::uint16_t>(i));
    }
  }
  std::vector<Span> spans;
  while (!heads.empty()) {
    const std::uint16_t file = heads.top();
    heads.pop();
    const std::vector<Placed>& placed = downloads[file].placed;
    const auto from = placed.begin() + static_cast<std::ptrdiff_t>(head[file]);
    auto to = placed.end();
    if (!heads.empty()) {
      // Up to the next head of another download: of one time, the file
      // named first goes first.
      const std::uint16_t next = heads.top();
      const Placed& bound = downloads[next].placed[head[next]];
      to = file < next ? std::upper_bound(from, placed.end(), bound, earlier)
                       : std::lower_bound(from, placed.end(), bound, earlier);
    }
    const auto end = static_cast<std::size_t>(to - placed.begin());
    spans.push_back({file, head[file], end});
    head[file] = end;
    if (end < placed.size()) {
      heads.push(file);
    }
  }
  return spans;
}

// Walks the lines in time order a time at a time: `group(lines, winner)`
// gets the lines of one time (a line whose time does not read stands
// alone) and the file whose lines of that time stand, the last one named.
template <class Group>
void forEachTime(const std::vector<Download>& downloads, const std::vector<Span>& spans,
                 Group&& group) {
  std::vector<const Placed*> lines;
  const auto close = [&] {
    if (!lines.empty()) {
      group(lines, lines.back()->file);
      lines.clear();
    }
  };
  for (const Span& span : spans) {
    const std::vector<Placed>& placed = downloads[span.file].placed;
    for (std::size_t k = span.begin; k < span.end; ++k) {
      const Placed& p = placed[k];
      if (lines.empty() || !(p.timed && lines.front()->timed && p.time == lines.front()->time)) {
        close();
      }
      lines.push_back(&p);
    }
  }
  close();
}

// Gives the lines of pieces of the joined export to what Open reads, on a
// thread of its own beside the one that writes them and takes their digest.
class PieceReader {
 public:
  explicit PieceReader(LineKeeper& keeper) : keeper_(keeper), worker_([this] { run(); }) {}
  ~PieceReader() {
    end();  // what stopped the reading no longer matters
  }
  // `piece`: whole lines, each ended by LF. It comes back empty.
  void give(std::string& piece) {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return queue_.size() < kQueued || stopped_; });
    if (stopped_) {
      piece.clear();  // finish() tells why
      return;
    }
    queue_.push_back(std::move(piece));
    if (spare_.empty()) {
      piece = std::string();
    } else {
      piece = std::move(spare_.back());
      spare_.pop_back();
      piece.clear();
    }
    ready_.notify_one();
  }
  // Waits until every piece is read; rethrows what stopped the reading.
  void finish() {
    end();
    if (failure_) {
      std::rethrow_exception(std::exchange(failure_, nullptr));
    }
  }

 private:
  static constexpr std::size_t kQueued = 4;
  void end() {
    {
      std::lock_guard lock(mutex_);
      ended_ = true;
    }
    ready_.notify_one();
    if (worker_.joinable()) {
      worker_.join();
    }
  }
  void run() {
    try {
      for (;;) {
        std::string piece;
        {
          std::unique_lock lock(mutex_);
          ready_.wait(lock, [&] { return !queue_.empty() || ended_; });
          if (queue_.empty()) {
            return;
          }
          piece = std::move(queue_.front());
          queue_.pop_front();
        }
        room_.notify_one();
        for (std::size_t at = 0; at < piece.size();) {
          const std::size_t stop = piece.find('\n', at);
          keeper_.line(std::string_view(piece).substr(at, stop - at));
          at = stop + 1;
        }
        std::lock_guard lock(mutex_);
        spare_.push_back(std::move(piece));
      }
    } catch (...) {
      failure_ = std::current_exception();
      std::lock_guard lock(mutex_);
      queue_.clear();
      stopped_ = true;
      room_.notify_all();
    }
  }

  LineKeeper& keeper_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable room_;
  std::deque<std::string> queue_;
  std::vector<std::string> spare_;
  bool ended_ = false;
  bool stopped_ = false;
  std::exception_ptr failure_;
  std::thread worker_;
};

// Writes the joined export a piece at a time, taking its digest and giving
// each piece's lines to what Open reads.
class JoinedWriter {
 public:
  JoinedWriter(const std::string& path, LineKeeper* keeper)
      : path_(path), out_(platform::pathOf(path), std::ios::binary | std::ios::trunc) {
    if (keeper != nullptr) {
      reader_.emplace(*keeper);
    }
    piece_.reserve(kPiece + 4096);
  }
  void line(std::string_view text) {
    piece_.append(text);
    piece_.push_back('\n');
    if (piece_.size() >= kPiece) {
      flush();
    }
  }
  // The digest of the bytes written, once every line is read.
  std::string close() {
    flush();
    if (reader_) {
      reader_->finish();
    }
    out_.close();
    if (!out_) {
      throw FileReadError(path_, "не удалось записать объединённую выгрузку");
    }
    return hash_.finishHex();
  }

 private:
  static constexpr std::size_t kPiece = std::size_t{1} << 20;
  void flush() {
    hash_.update(piece_);
    out_.write(piece_.data(), static_cast<std::streamsize>(piece_.size()));
    if (reader_) {
      reader_->give(piece_);
    } else {
      piece_.clear();
    }
  }
  const std::string& path_;
  std::ofstream out_;
  Sha256 hash_;
  std::optional<PieceReader> reader_;
  std::string piece_;
};

std::string fileLabel(const std::string& file) {
  return std::string(platform::fileNameOf(file));
}

}  // namespace

std::string joinedExportName(const std::string& firstFile) {
  const std::string name = fileLabel(firstFile);
  const std::string stem = stemOf(firstFile);
  const std::string extension = name.substr(std::min(name.size(), stem.size()));
  return stem + "-объединение" + (extension.empty() ? std::string(".csv") : extension);
}

JoinedExport joinExports(const std::vector<std::string>& files, const std::string& folder,
                         const std::string& name, bool forOpen) {
  if (files.size() > UINT16_MAX) {
    throw JoinRefused("Объединить можно не больше " + std::to_string(UINT16_MAX) + " выгрузок.");
  }
  JoinedExport joined;
  std::vector<Download> downloads(files.size());
  readDownloads(files, downloads, folder);
  const Download* first = nullptr;
  std::string firstFile;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const Download& d = downloads[i];
    if (!d.failure.empty()) {
      joined.leftOut.push_back(d.failure);
      continue;
    }
    if (first == nullptr) {
      first = &d;
      firstFile = files[i];
      joined.layout = d.header;
    } else {
      const bool same =
          d.layout == first->layout && d.stateWords == first->stateWords &&
          (!isPairedColumns(d.layout) || trimSpaces(d.header) == trimSpaces(first->header));
      if (!same) {
        throw JoinRefused("Файл «" + fileLabel(files[i]) + "» — выгрузка другого вида, чем «" +
                          fileLabel(firstFile) +
                          "»: объединяются только выгрузки одного тега одного вида.");
      }
    }
    joined.joined.push_back(files[i]);
  }
  if (first == nullptr) {
    throw JoinRefused("Ни одну из выгрузок прочитать не удалось: объединять нечего.");
  }

  const std::vector<Span> spans = inTimeOrder(downloads);
  std::size_t kept = 0;
  forEachTime(downloads, spans, [&](const std::vector<const Placed*>& lines, std::uint16_t winner) {
    joined.repeatedStamps += lines.front()->file != winner ? 1 : 0;
    kept += static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const Placed* p) { return p->file == winner; }));
  });

  joined.path = platform::textOf(platform::pathOf(folder) / platform::pathOf(name));
  std::optional<ReadingCollector> collector;
  std::optional<LineKeeper> keeper;
  if (forOpen) {
    collector.emplace();
    keeper.emplace(joined.path, kept + 1, &*collector);
  }
  PartReader reader(downloads);
  JoinedWriter out(joined.path, keeper ? &*keeper : nullptr);
  out.line(joined.layout);
  std::vector<std::string> winning;
  forEachTime(downloads, spans, [&](const std::vector<const Placed*>& lines, std::uint16_t winner) {
    if (lines.front()->file != winner) {
      // The winner's lines of this time, against each line left out.
      winning.clear();
      for (const Placed* p : lines) {
        if (p->file == winner) {
          winning.emplace_back(reader.text(*p));
        }
      }
      bool differs = false;
      for (const Placed* p : lines) {
        if (p->file != winner && !differs) {
          differs = std::find(winning.begin(), winning.end(), reader.text(*p)) == winning.end();
        }
      }
      joined.differingStamps += differs ? 1 : 0;
      for (const std::string& text : winning) {
        out.line(text);
      }
      return;
    }
    for (const Placed* p : lines) {
      out.line(reader.text(*p));
    }
  });
  std::string digest = out.close();
  reader.checkUnchanged();
  if (forOpen) {
    platform::InputFile written(platform::pathOf(joined.path));
    platform::FileState state;
    int error = 0;
    if (!written.state(state, error)) {
      throw FileReadError(joined.path, "не удалось прочитать объединённую выгрузку");
    }
    joined.loaded = keeper->take(std::move(digest), state);
    joined.readings = std::make_shared<const ExportReadings>(collector->finish());
  }
  return joined;
}

TemporaryFolder::TemporaryFolder() {
  static std::atomic<unsigned> made{0};
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder =
        (error ? fs::path(".") : base) /
        ("vexa-chart-" + std::to_string(platform::currentProcess()) + "-" + std::to_string(made++));
    std::error_code created;
    if (fs::create_directory(folder, created)) {
      path_ = platform::textOf(folder);
      return;
    }
  }
  throw FileReadError(platform::textOf(base), "не удалось создать временную папку");
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  fs::remove_all(platform::pathOf(path_), ignored);
}

}  // namespace vexa
