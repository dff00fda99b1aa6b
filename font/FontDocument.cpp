#include "FontDocument.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "Exception.h"
#include "FontFile.h"
#include "LastKnownFile.h"

std::int32_t MaxCharWidth = 0;
std::int32_t CharHeight = 0;
std::array<std::int32_t, CellCount> CharOffsets{};
std::array<std::int32_t, CellCount> CharWidths{};
std::int32_t CurrentChar = 0;
std::unique_ptr<TFileStream> FontStream;

using namespace FontFormat;

namespace {

// The bytes at two places of the file as they were when it was made, and the file's
// length when writing them may change it, for putting them back after a failed edit.
class SavedWords {
 public:
  // count bytes (at most 4) at first, 2 at second, both inside the file's first
  // FontFile::Reach bytes, taken from start: what the file's first min(size, Reach)
  // bytes hold now (as the check before a flip has just read them); size is the file's
  // length now.
  SavedWords(TFileStream& stream, std::int64_t first, std::size_t count, std::int64_t second,
             std::int64_t size, std::string_view start)
      : stream_(stream), words_{Word{first, count, {}, 0}, Word{second, 2, {}, 0}} {
    for (Word& word : words_) {
      const auto at = static_cast<std::size_t>(word.position);
      word.present = at < start.size() ? std::min(word.count, start.size() - at) : 0;
      std::copy_n(start.begin() + static_cast<std::ptrdiff_t>(std::min(at, start.size())),
                  word.present, word.bytes);
    }
    // With both whole in the file, writing inside them leaves its length as it is.
    if (!Whole(0) || !Whole(1)) size_ = size;
  }

  // Whether the file held all bytes of place i (0: first, 1: second).
  bool Whole(int i) const {
    const Word& word = words_[static_cast<std::size_t>(i)];
    return word.present == word.count;
  }

  // The saved bytes of place i; those the file lacked are zero.
  const unsigned char* Bytes(int i) const { return words_[static_cast<std::size_t>(i)].bytes; }

  // Whether the file was too short for them, and so must grow.
  bool FileMustGrow() const { return size_.has_value(); }

  // Puts back, after a failed edit, the saved bytes where the file now differs from
  // them (a write that failed may have landed in part or not at all), then the length.
  // Returns "" when the file is as it was afterwards; otherwise why it is not.
  std::string Restore() {
    std::string failure;
    auto attempt = [&failure](const auto& step) {
      try {
        step();
      } catch (const Exception& error) {
        if (failure.empty()) failure = error.Reason().empty() ? error.what() : error.Reason();
      }
    };
    for (const Word& word : words_) {
      attempt([&] {
        if (Holds(word)) return;
        stream_.SetPosition(word.position);
        stream_.Write(word.bytes, word.present);
      });
    }
    attempt([&] {
      if (size_ && stream_.Size() != *size_) stream_.SetSize(*size_);
    });
    bool same = false;
    attempt([&] {
      same = (!size_ || stream_.Size() == *size_) && Holds(words_[0]) && Holds(words_[1]);
    });
    if (same) return "";
    return failure.empty() ? "it still differs" : failure;
  }

 private:
  struct Word {
    std::int64_t position;
    std::size_t count;
    unsigned char bytes[4];
    std::size_t present;  // how many of the bytes the file held
  };

  // Whether the file holds the saved bytes of word that lay inside it.
  bool Holds(const Word& word) const {
    unsigned char now[4];
    stream_.ReadAt(word.position, now, word.count);
    return std::equal(word.bytes, word.bytes + word.present, now);
  }

  TFileStream& stream_;
  std::array<Word, 2> words_;
  std::optional<std::int64_t> size_;
};

// The open file as the editor's reads and writes left it.
LastKnownFile lastKnown;

}  // namespace

void LoadFont(const std::string& path) {
  auto stream = std::make_unique<TFileStream>(path);
  unsigned char bytes[TableEnd];
  // One read of the file for the record the flips check it against and for the header
  // and table; what the file lacks is zero, which is what clearing each field before its
  // own two-byte read would give.
  LastKnownFile known;
  known.Start(*stream, bytes);
  const FontFile::Table table =
      FontFile::ParseTable(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));

  MaxCharWidth = table.maxCharWidth;
  CharHeight = table.charHeight;
  std::copy(table.offsets.begin(), table.offsets.end(), CharOffsets.begin());
  std::copy(table.widths.begin(), table.widths.end(), CharWidths.begin());
  CharOffsets[CharCount] = CharOffsets[CharCount - 1];
  CharWidths[CharCount] = CharWidths[CharCount - 1];
  lastKnown = std::move(known);
  FontStream = std::move(stream);
}

CharRows ReadCharRows(int index) {
  if (!FontStream || index < 0 || index >= CellCount) return CharRows{};
  unsigned char bytes[BitmapBytes];
  FontStream->ReadAt(CharOffsets[index], bytes, sizeof bytes);
  return FontFile::ParseRows(bytes);
}

void ReadAllCharRows(std::array<CharRows, CellCount>& rows) {
  if (!FontStream) {
    rows.fill(CharRows{});
    return;
  }
  const auto [low, high] = std::minmax_element(CharOffsets.begin(), CharOffsets.end());
  // Offsets are 16-bit words, so the span is at most 64 KiB and a few bytes; kept between
  // calls so that a redraw allocates nothing.
  static std::vector<unsigned char> span;
  span.resize(static_cast<std::size_t>(*high - *low) + BitmapBytes);
  FontStream->ReadAt(*low, span.data(), span.size());
  for (int i = 0; i < CellCount; ++i)
    rows[i] = FontFile::ParseRows(span.data() + (CharOffsets[i] - *low));
}

namespace {

// The open font as drawing sees it: the table in memory, the rows from the file.
class OpenFontSource : public FontSource {
 public:
  int MaxCharWidth() const override { return ::MaxCharWidth; }
  int CharHeight() const override { return ::CharHeight; }
  int Width(int cell) const override { return CharWidths[cell]; }
  CharRows Rows(int cell) const override { return ReadCharRows(cell); }
};

}  // namespace

const FontSource& OpenFont() {
  static const OpenFontSource source;
  return source;
}

void ToggleCharPixel(int row, int column) {
  if (!FontStream || row < 0 || row >= RowCount) return;
  TFileStream& stream = *FontStream;
  const int c = CurrentChar;
  const std::int64_t entryPosition = OffsetFieldPosition(c);
  const std::int64_t widthPosition = WidthFieldPosition(c);
  const std::int64_t rowPosition = CharOffsets[c] + 2 * static_cast<std::int64_t>(row);

  // Nothing is written unless the path still names the file that was opened, and that
  // file holds what the editor read and wrote: its length and bytes as it left them.
  const FileStamp stamp = stream.CheckStillAtPath();
  lastKnown.Check(stream, stamp.size, c);
  SavedWords saved(stream, entryPosition, 4, rowPosition, stamp.size, lastKnown.Bytes());

  // The two writes land together or not at all: the room past the end of the file is
  // had before anything is written (so a full disk or a file size limit refuses the
  // click whole), and should a write still fail, what was written and the old length are
  // put back.
  bool putBack = true;  // the file is as it was before the click, should the click fail
  unsigned char width[2];
  PutWord(width, CharWidths[c]);
  unsigned char bytes[2];
  try {
    if (saved.FileMustGrow()) stream.Reserve(std::max(widthPosition, rowPosition) + 2);
    try {
      // A width the file holds already needs no write (a flip without a width change).
      if (!saved.Whole(0) || !std::equal(width, width + 2, saved.Bytes(0) + 2)) {
        stream.SetPosition(widthPosition);
        stream.Write(width, sizeof width);
      }
      // The width may have been written over the row (the two may overlap in a
      // hand-made file); otherwise the row is as it was saved a moment ago (bytes the
      // file lacked then are zero both there and in the room reserved since).
      const bool overlap = widthPosition < rowPosition + 2 && rowPosition < widthPosition + 2;
      if (overlap) {
        stream.ReadAt(rowPosition, bytes, sizeof bytes);
      } else {
        std::copy_n(saved.Bytes(1), 2, bytes);
      }
      PutWord(bytes, Word(bytes) ^ ColumnMask(column));
      stream.SetPosition(rowPosition);
      stream.Write(bytes, sizeof bytes);
    } catch (const Exception& error) {
      const std::string notPutBack = saved.Restore();
      if (!notPutBack.empty()) {
        putBack = false;
        throw EWriteError(
            error.what(),
            error.Reason() + "; the file could not be put back as it was (" + notPutBack + ")");
      }
      throw;
    }
  } catch (...) {
    lastKnown.Failed(stream, putBack);
    throw;
  }
  // In this order: the row may lie on the width field.
  lastKnown.Wrote(widthPosition, width, sizeof width);
  lastKnown.Wrote(rowPosition, bytes, sizeof bytes);
}

void CloseFont() { FontStream.reset(); }

void ResetFontDocument() {
  CloseFont();
  MaxCharWidth = 0;
  CharHeight = 0;
  CharOffsets.fill(0);
  CharWidths.fill(0);
  CurrentChar = 0;
}
