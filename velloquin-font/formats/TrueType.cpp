#include "TrueType.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Exception.h"
#include "GlyphPlacer.h"
#include "Messages.h"
#include "Misfits.h"

using namespace FontFormat;

namespace {

std::size_t memoryLimitForTests = 0;

// The description of a FreeType error code, in FreeType's own words.
std::string ErrorText(FT_Error error) {
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) \
  case v:                    \
    return s;
#define FT_ERROR_START_LIST switch (error) {
#define FT_ERROR_END_LIST }
#include FT_ERRORS_H
  return "FreeType error " + std::to_string(error);
}

// FreeType's allocations, counted against a limit: each block starts with its size.
struct Budget {
  std::size_t used = 0;
  std::size_t limit = MaxFreeTypeMemory;
};
constexpr std::size_t HeaderSize = alignof(std::max_align_t);

Budget& BudgetOf(FT_Memory memory) { return *static_cast<Budget*>(memory->user); }

unsigned char* Start(void* block) { return static_cast<unsigned char*>(block) - HeaderSize; }

std::size_t SizeOf(void* block) {
  std::size_t size;
  std::memcpy(&size, Start(block), sizeof size);
  return size;
}

void* Place(unsigned char* start, std::size_t size) {
  std::memcpy(start, &size, sizeof size);
  return start + HeaderSize;
}

void* Allocate(FT_Memory memory, long size) {
  Budget& budget = BudgetOf(memory);
  const auto bytes = static_cast<std::size_t>(size);
  if (size <= 0 || bytes > budget.limit - budget.used) return nullptr;
  auto* start = static_cast<unsigned char*>(std::malloc(HeaderSize + bytes));
  if (!start) return nullptr;
  budget.used += bytes;
  return Place(start, bytes);
}

void Free(FT_Memory memory, void* block) {
  if (!block) return;
  BudgetOf(memory).used -= SizeOf(block);
  std::free(Start(block));
}

void* Reallocate(FT_Memory memory, long, long newSize, void* block) {
  if (!block) return Allocate(memory, newSize);
  Budget& budget = BudgetOf(memory);
  const std::size_t old = SizeOf(block);
  const auto bytes = static_cast<std::size_t>(newSize);
  if (newSize <= 0 || (bytes > old && bytes - old > budget.limit - budget.used)) return nullptr;
  auto* start = static_cast<unsigned char*>(std::realloc(Start(block), HeaderSize + bytes));
  if (!start) return nullptr;
  budget.used = budget.used - old + bytes;
  return Place(start, bytes);
}

// The first face of the bytes, in a FreeType library of its own whose memory is kept
// within a budget.
class FaceInBudget {
 public:
  explicit FaceInBudget(std::string_view bytes) {
    if (memoryLimitForTests) budget_.limit = memoryLimitForTests;
    memory_.user = &budget_;
    memory_.alloc = Allocate;
    memory_.free = Free;
    memory_.realloc = Reallocate;
    FT_Library library = nullptr;
    Check(FT_New_Library(&memory_, &library), "cannot be read");
    library_.reset(library);
    FT_Add_Default_Modules(library);
    FT_Set_Default_Properties(library);
    FT_Face face = nullptr;
    const FT_Error error =
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                           static_cast<FT_Long>(bytes.size()), 0, &face);
    face_.reset(face);
    if (error != 0 && error != FT_Err_Out_Of_Memory)
      throw TrueTypeError{"is not a font that FreeType reads (" + ErrorText(error) + ")"};
    Check(error, "cannot be read");
    if (!face->charmap || face->charmap->encoding != FT_ENCODING_UNICODE)
      if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
        throw TrueTypeError{"has no Unicode character map"};
  }

  FaceInBudget(const FaceInBudget&) = delete;
  FaceInBudget& operator=(const FaceInBudget&) = delete;

  FT_Face Face() const { return face_.get(); }

  // Throws TrueTypeError "<what>: <FreeType's reason>" when error is one.
  static void Check(FT_Error error, const std::string& what) {
    if (error == 0) return;
    if (error == FT_Err_Out_Of_Memory) {
      throw TrueTypeError{what + ": FreeType needs more than the " +
                          std::to_string(MaxFreeTypeMemory >> 20) + " MiB of memory allowed"};
    }
    throw TrueTypeError{what + ": " + ErrorText(error)};
  }

 private:
  struct DoneLibrary {
    void operator()(FT_Library library) const { FT_Done_Library(library); }
  };
  struct DoneFace {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
  };
  // In this order, so that the face goes before its library and the library before its
  // memory, also when the constructor throws.
  Budget budget_;
  FT_MemoryRec_ memory_{};
  std::unique_ptr<FT_LibraryRec_, DoneLibrary> library_;
  std::unique_ptr<FT_FaceRec_, DoneFace> face_;
};

// The face at pixelSize pixels to the em (72 dpi, so that points are pixels).
void SetSize(FT_Face face, int pixelSize) {
  const FT_Error error = FT_Set_Char_Size(face, 0, pixelSize * 64, 72, 72);
  if (error == 0) return;
  std::string sizes;
  for (int k = 0; !FT_IS_SCALABLE(face) && k < face->num_fixed_sizes; ++k)
    sizes += (k ? ", " : "") + std::to_string((face->available_sizes[k].y_ppem + 32) >> 6);
  FaceInBudget::Check(error, "has no glyphs of " + std::to_string(pixelSize) + " pixels" +
                                 (sizes.empty() ? "" : " (its sizes: " + sizes + ")"));
}

// Loads the glyph of code (glyph index index) and renders it as a monochrome bitmap
// in the face's slot, as FreeType's monochrome rasterizer draws it.
FT_GlyphSlot Render(FT_Face face, FT_UInt index, int code) {
  const std::string what = "cannot render the glyph of " + CodeName(code);
  constexpr FT_Int32 Flags = FT_LOAD_DEFAULT;
  FaceInBudget::Check(FT_Load_Glyph(face, index, Flags), what);
  FT_GlyphSlot slot = face->glyph;
  // An embedded bitmap in shades of grey or colour: the outline instead.
  if (slot->format == FT_GLYPH_FORMAT_BITMAP && slot->bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
    FaceInBudget::Check(FT_Load_Glyph(face, index, Flags | FT_LOAD_NO_BITMAP), what);
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // Only a crafted font has glyphs this large; rendering them again and again would
    // take minutes.
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    const FT_Pos limit = FT_Pos{MaxGlyphPixels} * 64;
    if (box.xMax - box.xMin > limit || box.yMax - box.yMin > limit) {
      throw TrueTypeError{what + ": it is more than " + std::to_string(MaxGlyphPixels) +
                          " pixels across"};
    }
  }
  if (slot->format != FT_GLYPH_FORMAT_BITMAP)
    FaceInBudget::Check(FT_Render_Glyph(slot, FT_RENDER_MODE_MONO), what);
  if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_MONO && slot->bitmap.rows > 0)
    throw TrueTypeError{what + ": it is no monochrome bitmap"};
  return slot;
}

// Calls visit(x, y) for each lit pixel of slot's bitmap: x columns right of the origin,
// y rows above the baseline (0 the row on it).
template <typename Visit>
void ForEachLitPixel(FT_GlyphSlot slot, Visit visit) {
  const FT_Bitmap& bitmap = slot->bitmap;
  const std::size_t pitch = static_cast<std::size_t>(std::abs(bitmap.pitch));
  for (unsigned r = 0; r < bitmap.rows; ++r) {
    // A negative pitch: the rows lie bottom up.
    const unsigned stored = bitmap.pitch < 0 ? bitmap.rows - 1 - r : r;
    const unsigned char* row = bitmap.buffer + stored * pitch;
    for (unsigned c = 0; c < bitmap.width; ++c) {
      if (!row[c >> 3]) {
        c |= 7;  // eight dark pixels
        continue;
      }
      if (row[c >> 3] & (0x80 >> (c & 7)))
        visit(slot->bitmap_left + static_cast<int>(c), slot->bitmap_top - 1 - static_cast<int>(r));
    }
  }
}

// The glyph's advance in whole pixels, at most just past any size a font may have.
int Advance(FT_GlyphSlot slot) {
  return static_cast<int>(
      std::clamp<FT_Pos>((slot->advance.x + 32) >> 6, 0, FontFile::ForcedLimit + 1));
}

struct Layout {
  FontFile::Font font;
  int ascent = 0;
  std::vector<std::string> misfits;
  // What the glyphs need to fit: the widest advance, or with shift the widest of a glyph
  // widened to its ink; the rows from the top of the ink to its bottom.
  int neededWidth = 0;
  int neededRows = 0;
};

// The font of the glyphs (index of each character, 0 for none) at pixelSize; with
// firstMisfit, only whether they fit: it stops at the first glyph that does not (the
// misfits then name at most one, and the font is not whole).
Layout LayOut(FT_Face face, const std::vector<FT_UInt>& glyphs, const CharCodes& codes,
              const TrueTypeImportOptions& options, int pixelSize, bool firstMisfit) {
  SetSize(face, pixelSize);
  const SizeOptions& sizes = options.sizes;
  // No glyph fits rows past these, nor an advance past the MaxCharWidth.
  const int shownRows = std::min(sizes.charHeight.value_or(RowCount), RowCount);
  const int widthLimit = sizes.maxCharWidth.value_or(sizes.limit);
  Layout layout;
  // The extent of the ink above and below the baseline, and the widest advance.
  int top = INT_MIN, bottom = INT_MAX, widest = 0;
  for (int i = 0; i < CharCount; ++i) {
    if (!glyphs[i]) continue;
    const FT_GlyphSlot slot = Render(face, glyphs[i], codes.Code(i));
    widest = std::max(widest, Advance(slot));
    ForEachLitPixel(slot, [&](int, int y) {
      top = std::max(top, y + 1);
      bottom = std::min(bottom, y);
    });
    // At a size far too large, the first glyphs tell.
    if (firstMisfit && (widest > widthLimit || (top > bottom && top - bottom > shownRows))) {
      layout.misfits.push_back("the glyph of " + CodeName(codes.Code(i)));
      return layout;
    }
  }
  if (top == INT_MIN) {  // no ink: the face's own metrics
    top = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    bottom = static_cast<int>(face->size->metrics.descender >> 6);
  }
  layout.ascent = std::max(0, top);
  const int descent = std::max(0, -bottom);
  layout.neededWidth = widest;
  layout.neededRows = layout.ascent + descent;
  FontFile::Font& font = layout.font;
  font.maxCharWidth = sizes.maxCharWidth.value_or(std::clamp(widest, 1, sizes.limit));
  font.charHeight = sizes.charHeight.value_or(std::clamp(layout.ascent + descent, 1, sizes.limit));

  for (int i = 0; i < CharCount; ++i) {
    if (!glyphs[i]) continue;
    const FT_GlyphSlot slot = Render(face, glyphs[i], codes.Code(i));
    const LitPixels pixels = [&](const auto& each) {
      ForEachLitPixel(slot, [&](int x, int y) { each(x, layout.ascent - 1 - y); });
    };
    const Placement placed = PlaceGlyph(pixels, Advance(slot), options.shift, font, i);
    layout.neededWidth = std::max(layout.neededWidth, placed.neededWidth);
    const std::string& problems = placed.problems;
    if (problems.empty()) continue;
    layout.misfits.push_back("the glyph of " + CodeName(codes.Code(i)) + " (character " +
                             std::to_string(i) + "): " + problems);
    if (firstMisfit) break;
  }
  return layout;
}

// Whether every glyph fits at pixelSize with options; false also when a glyph cannot be
// rendered at that size.
bool Fits(FT_Face face, const std::vector<FT_UInt>& glyphs, const CharCodes& codes,
          const TrueTypeImportOptions& options, int pixelSize) {
  try {
    return LayOut(face, glyphs, codes, options, pixelSize, true).misfits.empty();
  } catch (const TrueTypeError&) {
    return false;
  }
}

// The options that make every glyph fit at options.pixelSize, added to those given, as
// the command line writes them ("--shift --max-width 9"), keeping to the fewest: a
// larger MaxCharWidth or CharHeight where the given one is too small, else also --shift;
// "" when none does (a glyph needs more than 16 x 16 pixels, or the glyphs fit already).
std::string Remedy(FT_Face face, const std::vector<FT_UInt>& glyphs, const CharCodes& codes,
                   const TrueTypeImportOptions& options) {
  const int largest = std::min(ColumnCount, options.sizes.limit);
  for (const bool shift : {false, true}) {
    if (options.shift && !shift) continue;
    TrueTypeImportOptions remedied = options;
    remedied.shift = shift;
    // What the glyphs need, found with their sizes unbounded.
    TrueTypeImportOptions unbounded = remedied;
    unbounded.sizes = {};
    unbounded.sizes.limit = FontFile::ForcedLimit;
    Layout need;
    try {
      need = LayOut(face, glyphs, codes, unbounded, options.pixelSize, false);
    } catch (const TrueTypeError&) {
      return "";
    }
    if (need.neededWidth > largest || need.neededRows > std::min(RowCount, options.sizes.limit))
      continue;
    std::string text = shift && !options.shift ? " --shift" : "";
    SizeOptions& sizes = remedied.sizes;
    // Without --max-width, MaxCharWidth is the widest advance, which ink widened by
    // --shift may pass.
    if (need.neededWidth > sizes.maxCharWidth.value_or(need.font.maxCharWidth)) {
      sizes.maxCharWidth = need.neededWidth;
      text += " --max-width " + std::to_string(need.neededWidth);
    }
    if (sizes.charHeight && *sizes.charHeight < need.neededRows) {
      sizes.charHeight = need.neededRows;
      text += " --height " + std::to_string(need.neededRows);
    }
    if (!text.empty() && Fits(face, glyphs, codes, remedied, options.pixelSize))
      return text.substr(1);
  }
  return "";
}

// The largest size below options.pixelSize at which every glyph fits, or 0 when none
// does. Fitting does not always grow with the size (hinting moves ink past an advance
// at some sizes, not at others), so every size is tried, from the largest down; at a
// size far too large the first few glyphs tell.
int FittingSize(FT_Face face, const std::vector<FT_UInt>& glyphs, const CharCodes& codes,
                const TrueTypeImportOptions& options) {
  for (int size = options.pixelSize - 1; size >= 1; --size)
    if (Fits(face, glyphs, codes, options, size)) return size;
  return 0;
}

// The face's codes from OwnCodesStart up, as CharCodes::OfGlyphs takes them (every code
// its own character, also where the face draws two codes alike); more is set when the
// face has codes past them, none when it has none from OwnCodesStart up.
CharCodes FaceCodes(FT_Face face, bool& more, bool& none) {
  std::vector<std::pair<int, int>> codes;
  more = false;
  FT_UInt index = 0;
  for (FT_ULong code = FT_Get_Next_Char(face, OwnCodesStart - 1, &index);
       index != 0 && code <= 0x10FFFF; code = FT_Get_Next_Char(face, code, &index)) {
    if (codes.size() == static_cast<std::size_t>(CharCount)) {
      more = true;
      break;
    }
    codes.emplace_back(static_cast<int>(code), static_cast<int>(code));
  }
  none = codes.empty();
  return CharCodes::OfGlyphs(std::move(codes));
}

// name as the properties keep it: without spaces around it; none when empty or not
// printable UTF-8.
std::optional<std::string> Name(const char* name) {
  if (!name) return std::nullopt;
  std::string_view text(name);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty() || Shown(text) != text) return std::nullopt;
  return std::string(text);
}

}  // namespace

TrueTypeImport ImportTrueType(std::string_view bytes, const TrueTypeImportOptions& options) {
  const FaceInBudget faceInBudget(bytes);
  const FT_Face face = faceInBudget.Face();
  TrueTypeImport result;
  bool more = false;
  bool none = false;
  result.codes = options.codes ? *options.codes : FaceCodes(face, more, none);
  const CharCodes& codes = result.codes;

  std::vector<FT_UInt> glyphs(CharCount, 0);
  std::vector<int> missing;
  for (int i = 0; i < codes.Count(); ++i) {
    glyphs[i] = FT_Get_Char_Index(face, static_cast<FT_ULong>(codes.Code(i)));
    if (!glyphs[i]) missing.push_back(codes.Code(i));
  }
  if (none) throw TrueTypeError{"has no character from " + CodeName(OwnCodesStart) + " up"};
  if (missing.size() == static_cast<std::size_t>(codes.Count())) {
    throw TrueTypeError{codes.Count() == 0
                            ? "has no character from " + CodeName(OwnCodesStart) + " up"
                            : "has no glyph for any of the codes " + codes.Brief()};
  }

  Layout layout = LayOut(face, glyphs, codes, options, options.pixelSize, false);
  try {
    ReportMisfits(layout.misfits, options.crop, result.warnings);
  } catch (const Exception& error) {
    const std::string remedy = Remedy(face, glyphs, codes, options);
    const int size = FittingSize(face, glyphs, codes, options);
    throw Exception(std::string(error.what()) + "\n" +
                    (remedy.empty() ? ""
                                    : "With " + remedy + " every glyph fits at --size " +
                                          std::to_string(options.pixelSize) + ".\n") +
                    (size ? "At --size " + std::to_string(size) + " every glyph fits."
                          : "No smaller --size fits every glyph either."));
  }
  if (!missing.empty()) result.warnings.push_back(MissingGlyphsWarning(missing, codes));
  if (more) {
    result.warnings.push_back("took the font's first " + std::to_string(CharCount) +
                              " codes from " + CodeName(OwnCodesStart) + ", up to " +
                              CodeName(codes.Code(CharCount - 1)) +
                              "; it has more (--codes or --first-code takes others)");
  }
  result.font = layout.font;
  result.ascent = layout.ascent;
  result.family = Name(face->family_name);
  // The style name ("Book", "Oblique") is no weight: BDF's readers take a WEIGHT_NAME
  // that starts with B as bold. The face's own flags, as otf2bdf writes them.
  result.weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? "Bold" : "Medium";
  result.slant = (face->style_flags & FT_STYLE_FLAG_ITALIC) ? "I" : "R";
  return result;
}

void SetFreeTypeMemoryLimitForTests(std::size_t limit) { memoryLimitForTests = limit; }
