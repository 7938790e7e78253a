/*
 * Finds the system's fonts through fontconfig, shapes lines with raqm and renders single glyphs
 * with FreeType. One library, built on first use, opens each family in both weights and keeps the
 * faces for the rest of the run. Shape() picks a face for each character and returns glyph ids
 * that hold the font's place in that library; Rasterise() takes such an id back to its face. All
 * faces are set to the same pixel size, which lets ToEms() convert for any of them.
 */
#include "engine/text/Fonts.h"

#include "engine/core/Error.h"

#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <raqm.h>

#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <string>

namespace Engine::Fonts {
namespace {

// In order of preference: FaceFor() takes the first family that has the character.
constexpr std::array kFamilies = {"DejaVu Sans", "WenQuanYi Micro Hei"};
constexpr int kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

/// FreeType counts in 64ths of a pixel.
constexpr int kUnitsPerEm = kCoveragePixelsPerEm * 64;

/// By how much the strokes grow where a family has no bold face of its own.
constexpr int kEmboldening = kUnitsPerEm / 36;

// Makes a C library's release function the deleter's type, so the pointers below stay as small as
// raw ones.
template <auto Release>
struct Releaser {
    void operator()(auto* object) const { Release(object); }
};

using LibraryPointer = std::unique_ptr<FT_LibraryRec_, Releaser<FT_Done_FreeType>>;
using FacePointer = std::unique_ptr<FT_FaceRec_, Releaser<FT_Done_Face>>;
using ConfigPointer = std::unique_ptr<FcConfig, Releaser<FcConfigDestroy>>;
using PatternPointer = std::unique_ptr<FcPattern, Releaser<FcPatternDestroy>>;
using ShaperPointer = std::unique_ptr<raqm_t, Releaser<raqm_destroy>>;

struct Font {
    FacePointer face;
    std::string file;
    FontWeight weight;
};

class FontLibrary {
public:
    FontLibrary() {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) {
            throw SystemError("The font library could not be started");
        }
        mLibrary.reset(library);

        const ConfigPointer config(FcInitLoadConfigAndFonts());
        // The regular faces come first, so index 0 is the first family in regular weight, which
        // MainFile() relies on.
        for (FontWeight weight : {FontWeight::Regular, FontWeight::Bold}) {
            for (const char* family : kFamilies) {
                mFonts.push_back(Open(config.get(), family, weight));
            }
        }
    }

    const Font& At(uint32_t index) const { return mFonts.at(index); }

    // Expects a face from FaceFor(). The list does not change after construction, so an index
    // stays good for later calls of At().
    uint32_t IndexOf(FT_Face face) const {
        const auto found = std::ranges::find(mFonts, face, [](const Font& font) { return font.face.get(); });
        return static_cast<uint32_t>(found - mFonts.begin());
    }

    FT_Face FaceFor(char32_t character, FontWeight weight) const {
        FT_Face first = nullptr;
        for (const Font& font : mFonts) {
            if (font.weight != weight) {
                continue;
            }
            if (FT_Get_Char_Index(font.face.get(), character) != 0) {
                return font.face.get();
            }
            // Remembered in case no font has the character. The line is then set with this face's
            // glyph 0. The constructor opens every family in every weight or throws, so there is
            // such a face for both weights.
            first = first ? first : font.face.get();
        }
        return first;
    }

private:
    /// Opens the installed font that comes closest.
    Font Open(FcConfig* config, const char* family, FontWeight weight) const {
        const PatternPointer wanted(FcNameParse(reinterpret_cast<const FcChar8*>(family)));
        FcPatternAddInteger(wanted.get(), FC_WEIGHT, weight == FontWeight::Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        // Fontconfig expects both substitutions before a match: the first applies the user's rules
        // and the second fills in what the pattern leaves open.
        FcConfigSubstitute(config, wanted.get(), FcMatchPattern);
        FcDefaultSubstitute(wanted.get());

        FcResult result = FcResultNoMatch;
        const PatternPointer match(FcFontMatch(config, wanted.get(), &result));
        FcChar8* path = nullptr;
        int index = 0;
        FT_Face face = nullptr;
        // The match may be another family or lack the bold weight that was asked for; Rasterise()
        // makes up for the latter. The index picks a face within a file that holds several.
        if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch ||
            FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) != FcResultMatch ||
            FT_New_Face(mLibrary.get(), reinterpret_cast<const char*>(path), index, &face) != 0) {
            throw SystemError(std::string("No font could be opened for ") + family);
        }
        FT_Set_Pixel_Sizes(face, 0, kCoveragePixelsPerEm);
        // The path belongs to the match, which is released on return, so the font gets its own
        // copy.
        return {FacePointer(face), reinterpret_cast<const char*>(path), weight};
    }

    // Declared before the fonts, so that it is destroyed after them: a face must be released
    // before its library.
    LibraryPointer mLibrary;
    std::vector<Font> mFonts;
};

const FontLibrary& Library() {
    // If the constructor throws, the static stays uninitialised and the next call tries again.
    static const FontLibrary library;
    return library;
}

// At 144 pixels per em there are 9216 units to an em, so 4608 units are 0.5.
float ToEms(int units) {
    return static_cast<float>(units) / kUnitsPerEm;
}

} // namespace

std::string MainFile() {
    return Library().At(0).file;
}

bool IsRightToLeft(std::u32string_view paragraph) {
    for (char32_t character : paragraph) {
        const FriBidiCharType type = fribidi_get_bidi_type(character);
        // Digits, spaces and punctuation have no strong direction and are passed over, so "12 "
        // before a Hebrew word still gives true. Without any letter the answer is left to right.
        if (FRIBIDI_IS_LETTER(type)) {
            return FRIBIDI_IS_RTL(type);
        }
    }
    return false;
}

std::vector<ShapedGlyph> Shape(std::u32string_view line, FontWeight weight, bool rightToLeft) {
    if (line.empty()) {
        return {};
    }

    const FontLibrary& library = Library();
    const std::vector<uint32_t> text(line.begin(), line.end());
    const ShaperPointer shaper(raqm_create());
    raqm_set_text(shaper.get(), text.data(), text.size());
    raqm_set_par_direction(shaper.get(), rightToLeft ? RAQM_DIRECTION_RTL : RAQM_DIRECTION_LTR);
    raqm_set_freetype_load_flags(shaper.get(), kLoadFlags);
    for (size_t i = 0; i < line.size(); ++i) {
        // One character at a time, as neighbours may need different fonts.
        raqm_set_freetype_face_range(shaper.get(), library.FaceFor(line[i], weight), i, 1);
    }

    size_t count = 0;
    // The glyphs belong to the shaper and are copied below while it lives. A failed layout gives
    // an empty line.
    const raqm_glyph_t* glyphs = raqm_layout(shaper.get()) ? raqm_get_glyphs(shaper.get(), &count) : nullptr;
    std::vector<ShapedGlyph> shaped;
    for (const raqm_glyph_t& glyph : std::span(glyphs, glyphs ? count : 0)) {
        // The text was set as UTF-32, so a cluster is an index into `line`. A ligature of
        // characters 3 and 4 has cluster 3.
        shaped.push_back({.id = {library.IndexOf(glyph.ftface), glyph.index},
                          .character = glyph.cluster,
                          .offset = {ToEms(glyph.x_offset), ToEms(glyph.y_offset)},
                          .advance = ToEms(glyph.x_advance)});
    }
    return shaped;
}

GlyphCoverage Rasterise(GlyphId glyph) {
    const Font& font = Library().At(glyph.font);
    FT_Face face = font.face.get();
    if (FT_Load_Glyph(face, glyph.index, kLoadFlags) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return {};
    }
    if (font.weight == FontWeight::Bold && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0) {
        FT_Outline_Embolden(&face->glyph->outline, kEmboldening);
        // The strokes grow by 256 units, or 4 pixels, to the right and upwards. Moving the outline
        // back by half of that keeps it centred on its old place. The advance from Shape() stays
        // as it was.
        FT_Outline_Translate(&face->glyph->outline, -kEmboldening / 2, -kEmboldening / 2);
    }
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return {};
    }

    const FT_Bitmap& bitmap = face->glyph->bitmap;
    // FreeType gives the top edge: with a top of 100 and 120 rows, the bottom is at -20.
    GlyphCoverage coverage{.width = static_cast<int>(bitmap.width),
                           .height = static_cast<int>(bitmap.rows),
                           .left = face->glyph->bitmap_left,
                           .bottom = face->glyph->bitmap_top - static_cast<int>(bitmap.rows)};
    // FreeType's rows start at the top, so they are copied last to first. The pitch may exceed the
    // width, hence the step by pitch and the copy by width.
    for (int row = coverage.height - 1; row >= 0; --row) {
        const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        coverage.pixels.insert(coverage.pixels.end(), source, source + coverage.width);
    }
    return coverage;
}

} // namespace Engine::Fonts
