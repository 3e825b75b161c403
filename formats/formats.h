/// The facts the editor and the converter share: the texture and palette files, the settings file, the names of temporaries.
///
/// Free of every other header of ours, so that the program, the platform's
/// file layer and the converter can all include it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// ---------------------------------------------------------------------------
// THE TEXTURE (.R8): 256 x 256 palette indices, one byte each, no header.
// Rows are stored bottom-up: the file starts with the picture's bottom row.
// ---------------------------------------------------------------------------
constexpr int textureSide = 256;  ///< texels across and up the texture
/// 65536: the texture, and the R8 file's length.
constexpr unsigned textureBytes = textureSide * textureSide;

/// Where texel (column, row) lies in a texture, row 0 at the bottom.
constexpr std::size_t TexelOffset(int column, int row) { return (std::size_t)row * textureSide + column; }

// ---------------------------------------------------------------------------
// THE PALETTE (.PAL): 256 (red, green, blue) triplets, index 0 first; a
// longer file is read up to its first paletteFileBytes.
// ---------------------------------------------------------------------------
constexpr int paletteColours = 256;                        ///< entries of the palette, indices 0..255
constexpr unsigned paletteFileBytes = 3 * paletteColours;  ///< 768: the colours of a palette file
/// Cells across and down the palette grid, the palette's picture: index k in
/// row k / paletteGridSide from the top, column k % paletteGridSide.
constexpr int paletteGridSide = 16;
static_assert(paletteGridSide * paletteGridSide == paletteColours);

// ---------------------------------------------------------------------------
// THE SETTINGS: section settingsSection of settingsFileName in the program's
// settings folder, $XDG_CONFIG_HOME/programFolderName.
// ---------------------------------------------------------------------------
/// The program's folders' name: its settings ($XDG_CONFIG_HOME/veltrik), its
/// recovery copies ($XDG_STATE_HOME/veltrik) and its installed data (share/veltrik).
constexpr char programFolderName[] = "veltrik";
constexpr char settingsFileName[] = "VELTRIK.INI";
constexpr char settingsSection[] = "Veltrik";
constexpr char paletteNameKey[] = "Palette Name";  ///< the palette file every texture is read with
constexpr char lastTextureKey[] = "Last R8 File";  ///< the texture the File menu offers to reopen
constexpr char texturePathKey[] = "Texture Path";  ///< the folder the Open dialog starts in
/// Every path buffer of the editor: paths of at most 99 bytes and the
/// terminating zero. A longer path in the settings is one the editor refuses.
constexpr int pathBufferSize = 100;

// ---------------------------------------------------------------------------
// TEMPORARIES: a file that is being written is made beside its destination
// NAME as ".NAME.partial-save-XXXXXX.tmp" (XXXXXX six letters or digits) and
// renamed over it when whole. No user names a backup or a note so, and only a
// write in progress, or one that was killed, leaves such a file: a later
// write of NAME may remove it once no running write can own it.
// ---------------------------------------------------------------------------
/// The template for mkostemps beside `name` (a name without its folder):
/// ".NAME.partial-save-XXXXXX.tmp", NAME cut to 200 bytes to stay within a
/// name's 255.
std::string TemporaryNameTemplate(std::string_view name);
/// The length of the template's fixed end after the XXXXXX, mkostemps' suffix length.
constexpr int temporarySuffixLength = 4;
/// Whether `candidate` (a name without its folder) is a temporary of `name`.
bool IsTemporaryNameOf(std::string_view candidate, std::string_view name);
