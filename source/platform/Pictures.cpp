// The pictures: TGraphic, TBitmap and TIcon with their reading and writing, TPicture with the registry of
// file formats, and TImageList. Colours, drawing tools and the canvas are in Graphics.cpp.
#include "Graphics.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "CheckedSize.h"
#include "FileUtils.h"
#include "Resources.h"
#include "Strings.h"

namespace {

// Reads the whole file; one that cannot be opened raises EPropertyError naming the path.
std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw EPropertyError("Cannot open file \"" + path + "\"");
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  if (!f) throw EPropertyError("Cannot create file \"" + path + "\"");
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The extension without its dot, in lower case, or empty when the path has none;
// TPicture::LoadFromFile picks the format by it.
std::string LowerExt(const std::string& path) {
  const std::string ext = ExtractFileExt(path);
  return ext.empty() ? ext : LowerCase(ext.substr(1));
}

}  // namespace

// ---- TGraphic ----

ORV_DEFINE_CLASS(TGraphic, TPersistent, nullptr, {})

void TGraphic::Changed() {
  if (OnChange) OnChange(this);
}
void TGraphic::SetTransparent(bool v) {
  if (FTransparent == v) return;
  FTransparent = v;
  Changed();
}
// A bitmap destination gets this graphic drawn onto it through DrawGraphic; any other goes to
// TPersistent::AssignTo.
void TGraphic::AssignTo(TPersistent* dest) {
  if (auto* b = As<TBitmap>(dest)) return b->DrawGraphic(this);
  TPersistent::AssignTo(dest);
}
std::vector<uint8_t> TGraphic::SaveToBytes() const {
  throw EPropertyError("A " + ClassName() + " cannot be saved");
}
// Files go through the byte forms, so a graphic only supplies LoadFromBytes and SaveToBytes.
void TGraphic::LoadFromFile(const std::string& path) { LoadFromBytes(ReadFileBytes(path)); }
void TGraphic::SaveToFile(const std::string& path) const { WriteFileBytes(path, SaveToBytes()); }

// ---- TBitmap ----

class TBitmapCanvas : public TCanvas {
public:
  explicit TBitmapCanvas(TBitmap* b) : FBitmap(b) {}
  ~TBitmapCanvas() override { FreeDC(); }
  // Deselects the bitmap by putting back the object the DC first held, then deletes the DC; the
  // canvas's handle is cleared first so it keeps no deleted DC.
  void FreeDC() {
    HDC dc = HandleAllocated() ? GetHandle() : nullptr;
    if (!dc) return;
    SetHandle(nullptr);
    if (FOldBitmap) SelectObject(dc, FOldBitmap);
    FOldBitmap = nullptr;
    DeleteDC(dc);
  }

protected:
  // A memory DC with the bitmap's current handle selected, remembering the displaced object so
  // FreeDC can restore it; with no bitmap handle the DC keeps its default bitmap.
  void CreateHandle() override {
    HDC dc = CreateCompatibleDC(nullptr);
    if (FBitmap->FHandle) FOldBitmap = SelectObject(dc, FBitmap->FHandle);
    SetHandle(dc);
  }

private:
  TBitmap* FBitmap;
  HGDIOBJ FOldBitmap = nullptr;
};

ORV_DEFINE_CLASS(TBitmap, TGraphic, nullptr,
                 {IntProp<TBitmap>("Height", &TBitmap::GetHeight, &TBitmap::SetHeight),
                  IntProp<TBitmap>("Width", &TBitmap::GetWidth, &TBitmap::SetWidth),
                  EnumProp<TBitmap, TPixelFormat>("PixelFormat", {"pfDevice", "pf1bit", "pf4bit", "pf8bit", "pf15bit", "pf16bit", "pf24bit", "pf32bit", "pfCustom"},
                                                  &TBitmap::GetPixelFormat, &TBitmap::SetPixelFormat),
                  IntProp<TBitmap>("TransparentColor", &TBitmap::GetTransparentColor, &TBitmap::SetTransparentColor, &ColorIdents())})

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() {
  FreeContents();
  delete FCanvas;
}

void TBitmap::FreeContents() {
  // The canvas DC is freed first so the handle is not deleted while selected. The pixel format is
  // kept, so an emptied bitmap is recreated in the same format.
  if (FCanvas) FCanvas->FreeDC();
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
  FBits = nullptr;
  FStride = 0;
  FWidth = FHeight = 0;
}

// The header of an uncompressed bottom-up DIB.
static BITMAPINFOHEADER RgbDibHeader(int width, int height, int bits) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  // A positive height makes the rows bottom-up.
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = WORD(bits);
  h.biCompression = BI_RGB;
  return h;
}

// Bits per pixel of a DIB; 0 for pfDevice and pfCustom, which Recreate turns into a
// device-compatible bitmap. 15 and 16 bits both take 16, told apart by masks.
static int BitsOf(TPixelFormat pf) {
  switch (pf) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pf32bit: return 32;
    default: return 0;
  }
}

// A BITMAPINFO with room for 256 palette entries.
struct TBitmapInfo256 {
  // Room for the header and a full colour table or three bit-field masks, so the struct can be
  // passed as a BITMAPINFO.
  BITMAPINFOHEADER h;
  RGBQUAD colors[256];
};

// A starting colour table for the palette formats: two entries for 1 bit, the fixed table for 4
// bits, and for 8 bits a colour cube then greys.
static void FillDefaultPalette(TBitmapInfo256& bi, int bits) {
  if (bits == 1) {
    bi.colors[0] = {0, 0, 0, 0};
    bi.colors[1] = {255, 255, 255, 0};
  } else if (bits == 4) {
    static const COLORREF vga[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
                                     0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    for (int i = 0; i < 16; ++i) bi.colors[i] = {GetBValue(vga[i]), GetGValue(vga[i]), GetRValue(vga[i]), 0};
  } else if (bits == 8) {
    int i = 0;  // a 6x6x6 colour cube followed by greys
    // Six levels 51 apart span 0 to 255, giving 216 entries; the other 40 are greys k * 255 / 39
    // for k = 0 to 39, running from 0 to 255.
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) bi.colors[i++] = {BYTE(b * 51), BYTE(g * 51), BYTE(r * 51), 0};
    for (int k = 0; i < 256; ++i, ++k) {
      BYTE v = BYTE(k * 255 / 39);
      bi.colors[i] = {v, v, v, 0};
    }
  }
}

// Negative sizes count as 0, and a zero width or height leaves no handle but records the new
// format. The new handle is made and filled before FreeContents, so with keepPicture the old
// picture can still be read through the canvas, and a failure throws with the old contents
// untouched.
void TBitmap::Recreate(int w, int h, TPixelFormat pf, bool keepPicture) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  HBITMAP nh = nullptr;
  void* bits = nullptr;
  int stride = 0;
  if (w > 0 && h > 0) {
    int bpp = BitsOf(pf);
    if (bpp == 0) {
      HDC sdc = GetDC(nullptr);
      nh = CreateCompatibleBitmap(sdc, w, h);
      ReleaseDC(nullptr, sdc);
    } else {
      TBitmapInfo256 bi{};
      bi.h = RgbDibHeader(w, h, bpp);
      if (pf == pf16bit) {  // 5-6-5 needs bit fields
        bi.h.biCompression = BI_BITFIELDS;
        DWORD* masks = reinterpret_cast<DWORD*>(bi.colors);
        masks[0] = 0xF800;
        masks[1] = 0x07E0;
        masks[2] = 0x001F;
      }
      // Palette formats state their entry count: 2, 16 or 256.
      if (bpp <= 8) {
        bi.h.biClrUsed = 1u << bpp;
        FillDefaultPalette(bi, bpp);
      }
      size_t rowBytes, imageBytes;
      // Row and image sizes are checked for overflow first; if a check fails nh stays null and the
      // throw below follows.
      if (DibRowBytes(uint64_t(w), unsigned(bpp), rowBytes) && rowBytes <= INT_MAX &&
          ImageBytes(rowBytes, uint64_t(h), imageBytes)) {
        nh = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0);
        stride = int(rowBytes);
      }
    }
    if (!nh) throw EPropertyError("Out of system resources creating a bitmap");
    // New pixels are white, the class library's habit; the old picture is copied over them.
    HDC sdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(sdc, nh);
    RECT all{0, 0, w, h};
    ::FillRect(sdc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    // The old picture is copied from its top-left corner, clipped to the smaller size: growing
    // 10x10 to 20x5 keeps its top 10x5.
    if (keepPicture && FHandle) {
      HDC odc = Canvas()->GetHandle();
      BitBlt(sdc, 0, 0, std::min(w, FWidth), std::min(h, FHeight), odc, 0, 0, SRCCOPY);
    }
    SelectObject(sdc, old);
    DeleteDC(sdc);
  }
  // Only now is the old handle released; width and height stay 0 when no handle was made.
  FreeContents();
  FHandle = nh;
  FBits = bits;
  FStride = stride;
  FWidth = nh ? w : 0;
  FHeight = nh ? h : 0;
  FPixelFormat = pf;
  Changed();
}

// An equal size does nothing, not even OnChange; otherwise the picture is kept at its top-left.
void TBitmap::SetSize(int w, int h) {
  if (w == FWidth && h == FHeight) return;
  Recreate(w, h, FPixelFormat, true);
}

void TBitmap::SetSize(int w, int h, TPixelFormat pf) {
  // pfCustom keeps the current format. Sizes are compared after the clamping Recreate applies, so
  // -5 against a width of 0 is no change.
  if (pf == pfCustom) pf = FPixelFormat;
  if (std::max(w, 0) == FWidth && std::max(h, 0) == FHeight && pf == FPixelFormat) return;
  Recreate(w, h, pf, true);
}

void TBitmap::SetPixelFormat(TPixelFormat pf) {
  if (pf == FPixelFormat || pf == pfCustom) return;
  // An empty bitmap only records the format for its next Recreate.
  if (Empty()) {
    FPixelFormat = pf;
    return;
  }
  Recreate(FWidth, FHeight, pf, true);
}

// Takes ownership of h after freeing the current contents. A DIB section gives size, format, pixel
// pointer and stride; any other bitmap is pfDevice with no pixel pointer, so ScanLine returns null
// for it.
void TBitmap::SetHandle(HBITMAP h) {
  FreeContents();
  if (!h) {
    Changed();
    return;
  }
  DIBSECTION ds{};
  if (GetObjectA(h, sizeof ds, &ds) == sizeof ds && ds.dsBm.bmBits) {
    FWidth = ds.dsBmih.biWidth;
    // A negative height means top-down rows; the stored height is positive.
    FHeight = std::abs(ds.dsBmih.biHeight);
    switch (ds.dsBmih.biBitCount) {
      case 1: FPixelFormat = pf1bit; break;
      case 4: FPixelFormat = pf4bit; break;
      case 8: FPixelFormat = pf8bit; break;
      case 16: FPixelFormat = ds.dsBmih.biCompression == BI_BITFIELDS && ds.dsBitfields[1] == 0x07E0 ? pf16bit : pf15bit; break;
      case 24: FPixelFormat = pf24bit; break;
      case 32: FPixelFormat = pf32bit; break;
      default: FPixelFormat = pfCustom;
    }
    FBits = ds.dsBm.bmBits;
    FStride = ds.dsBm.bmWidthBytes;
  } else {
    BITMAP bm{};
    GetObjectA(h, sizeof bm, &bm);
    FWidth = bm.bmWidth;
    FHeight = bm.bmHeight;
    FPixelFormat = pfDevice;
  }
  FHandle = h;
  Changed();
}

// The DC is freed so the handle comes back deselected, and FHandle is cleared before FreeContents
// so the handle is not deleted: the caller owns it. No OnChange is raised.
HBITMAP TBitmap::ReleaseHandle() {
  if (FCanvas) FCanvas->FreeDC();
  HBITMAP h = FHandle;
  FHandle = nullptr;
  FreeContents();
  return h;
}

TCanvas* TBitmap::Canvas() {
  if (!FCanvas) FCanvas = new TBitmapCanvas(this);
  return FCanvas;
}

HDC TBitmap::MemoryDC() { return Canvas()->GetHandle(); }

// Row y is taken at FStride * (FHeight - 1 - y), the bottom-up layout Recreate makes: row 0 of a
// 100-row bitmap is 99 strides in. GdiFlush makes pending drawing reach the pixels first. Null out
// of range or without a pixel pointer.
void* TBitmap::ScanLine(int y) {
  if (!FBits || y < 0 || y >= FHeight) return nullptr;
  GdiFlush();
  return static_cast<uint8_t*>(FBits) + size_t(FStride) * size_t(FHeight - 1 - y);
}

// A fixed colour that was set wins; otherwise the bottom-left pixel is the transparent colour, and
// an empty bitmap has clDefault.
TColor TBitmap::GetTransparentColor() const {
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
  if (Empty()) return clDefault;
  return TColor(::GetPixel(const_cast<TBitmap*>(this)->MemoryDC(), 0, FHeight - 1));
}

// Setting clDefault returns to auto mode.
void TBitmap::SetTransparentColor(TColor c) {
  FTransparentColor = c;
  FTransparentMode = c == clDefault ? tmAuto : tmFixed;
  Changed();
}

void TBitmap::Assign(TPersistent* source) {
  if (!source) {
    FreeContents();
    Changed();
    return;
  }
  if (auto* p = As<TPicture>(source)) source = p->Graphic();
  auto* b = As<TBitmap>(source);
  if (!b) return TPersistent::Assign(source);  // other graphics draw themselves onto it (AssignTo)
  if (b == this) return;
  FTransparent = b->FTransparent;
  FTransparentMode = b->FTransparentMode;
  FTransparentColor = b->FTransparentColor;
  if (b->Empty()) {
    FreeContents();
    FPixelFormat = b->FPixelFormat;
    Changed();
    return;
  }
  // Every pixel is overwritten next, so nothing is kept. Same-stride DIBs are copied byte for
  // byte, and palette formats also copy the colour table, which memcpy leaves out; otherwise
  // BitBlt copies between the two canvases.
  Recreate(b->FWidth, b->FHeight, b->FPixelFormat, false);
  if (b->FBits && FBits && b->FStride == FStride) {
    GdiFlush();
    memcpy(FBits, b->FBits, size_t(FStride) * size_t(FHeight));
    if (BitsOf(FPixelFormat) <= 8 && BitsOf(FPixelFormat) > 0) {
      RGBQUAD pal[256];
      UINT n = GetDIBColorTable(b->MemoryDC(), 0, 256, pal);
      if (n) SetDIBColorTable(MemoryDC(), 0, n, pal);
    }
  } else {
    BitBlt(MemoryDC(), 0, 0, FWidth, FHeight, b->MemoryDC(), 0, 0, SRCCOPY);
  }
  Changed();
}

// Always a 24-bit bitmap of the graphic's size, drawn at the origin over the white Recreate fills
// in, taking the graphic's transparency flag.
void TBitmap::DrawGraphic(TGraphic* g) {
  Recreate(g->GetWidth(), g->GetHeight(), pf24bit, false);
  Canvas()->Draw(0, 0, g);
  FTransparent = g->GetTransparent();
  Changed();
}

// A transparent bitmap is stretched leaving out its transparent colour; an opaque one is copied
// straight when the rectangle matches its size, else stretched in COLORONCOLOR mode, which drops
// pixels instead of blending, and the canvas's mode is put back.
void TBitmap::Draw(TCanvas* canvas, const RECT& r) {
  if (Empty() || !canvas) return;
  HDC dc = canvas->GetHandle();
  if (!dc) return;
  HDC src = MemoryDC();
  int w = r.right - r.left, h = r.bottom - r.top;
  if (FTransparent) {
    GdiTransparentBlt(dc, r.left, r.top, w, h, src, 0, 0, FWidth, FHeight, ColorToRGB(GetTransparentColor()));
  } else if (w == FWidth && h == FHeight) {
    BitBlt(dc, r.left, r.top, w, h, src, 0, 0, SRCCOPY);
  } else {
    int mode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, r.left, r.top, w, h, src, 0, 0, FWidth, FHeight, SRCCOPY);
    SetStretchBltMode(dc, mode);
  }
}

void TBitmap::LoadFromBytes(const std::vector<uint8_t>& bytes) { LoadFromMemory(bytes.data(), bytes.size()); }

void TBitmap::LoadFromMemory(const uint8_t* data, size_t size) {
  // Every size and offset here comes from the file. Each is checked without a sum or product that could
  // wrap (size_t has 32 bits in this program), and the system gets a header and colour table copied out
  // of the file into our own structure, so nothing it reads lies outside the file, whatever the header
  // says about its own size, its masks or its colours.
  const auto invalid = [] { return EPropertyError("Bitmap image is not valid"); };
  // The info header follows the file header directly.
  constexpr size_t infoAt = sizeof(BITMAPFILEHEADER);
  BITMAPFILEHEADER fh;
  BITMAPINFOHEADER ih;
  // Both headers are read only when they lie wholly inside the data, and the file must start with
  // the bitmap signature.
  if (!ReadBytesAt(data, size, 0, &fh, sizeof fh) || !ReadBytesAt(data, size, infoAt, &ih, sizeof ih) ||
      fh.bfType != 0x4D42)
    throw invalid();
  // A later header version is longer; all of it lies inside the file.
  if (ih.biSize < sizeof ih || !RangeInside(infoAt, ih.biSize, size) || ih.biWidth <= 0 || ih.biHeight == 0 ||
      ih.biHeight == INT32_MIN || fh.bfOffBits >= size)
    throw invalid();
  // The checks above keep the width positive and the height nonzero and not INT32_MIN, so abs
  // cannot overflow.
  const int w = ih.biWidth, h = std::abs(ih.biHeight);
  TPixelFormat pf;
  switch (ih.biBitCount) {
    case 1: pf = pf1bit; break;
    case 4: pf = pf4bit; break;
    case 8: pf = pf8bit; break;
    // 16 bits are 5-5-5 unless the masks below give 5-6-5.
    case 16: pf = pf15bit; break;
    case 24: pf = pf24bit; break;
    case 32: pf = pf32bit; break;
    default: throw invalid();
  }
  const bool rle = ih.biCompression == BI_RLE8 || ih.biCompression == BI_RLE4;
  switch (ih.biCompression) {
    case BI_RGB: break;
    case BI_BITFIELDS: if (ih.biBitCount != 16 && ih.biBitCount != 32) throw invalid(); break;
    case BI_RLE8: if (ih.biBitCount != 8) throw invalid(); break;
    case BI_RLE4: if (ih.biBitCount != 4) throw invalid(); break;
    default: throw invalid();
  }
  if (rle && ih.biHeight < 0) throw invalid();  // run-length rows are stored bottom-up only

  TBitmapInfo256 bi{};
  bi.h = ih;
  // The system is always handed a plain header, so it never reads a longer one out of bi.
  bi.h.biSize = sizeof(BITMAPINFOHEADER);
  // The masks follow a plain header; a longer header holds them itself, at the same place.
  if (ih.biCompression == BI_BITFIELDS) {
    if (!ReadBytesAt(data, size, infoAt + sizeof ih, bi.colors, 3 * sizeof(DWORD))) throw invalid();
    // A green mask of 0x07E0 marks 5-6-5, as in Recreate and SetHandle.
    if (pf == pf15bit && reinterpret_cast<const DWORD*>(bi.colors)[1] == 0x07E0) pf = pf16bit;
  }
  // The colour table follows the header of whatever version; at most one entry per possible index.
  UINT colours = 0;
  if (ih.biBitCount <= 8) {
    const UINT most = 1u << ih.biBitCount;
    // A biClrUsed of 0, or not below the index range, means a full table: an 8-bit file with 300
    // reads 256 entries, one with 20 reads 20. The table starts after the header's stated size.
    colours = ih.biClrUsed && ih.biClrUsed < most ? ih.biClrUsed : most;
    if (!ReadBytesAt(data, size, infoAt + ih.biSize, bi.colors, colours * sizeof(RGBQUAD))) throw invalid();
    bi.h.biClrUsed = colours;
  }
  // The pixel data lies inside the file: rows of a fixed size, or run-length data, which the system
  // decodes only up to the header's image size (the rest of the file when that is 0).
  const size_t available = size - fh.bfOffBits;
  if (rle) {
    if (ih.biSizeImage > available) throw invalid();
    // A zero image size is replaced by the bytes to the end of the file, so decoding stops there.
    if (ih.biSizeImage == 0) bi.h.biSizeImage = DWORD(available);
  } else {
    size_t rowBytes, imageBytes;
    if (!DibRowBytes(uint64_t(w), ih.biBitCount, rowBytes) || !ImageBytes(rowBytes, uint64_t(h), imageBytes) ||
        imageBytes > available)
      throw invalid();
  }

  // Recreate throws before anything changes when no bitmap can be made. The file's palette is set
  // on the new bitmap and also passed to SetDIBits in bi.
  Recreate(w, h, pf, false);
  // The palette of a palette format comes from the file.
  if (colours) SetDIBColorTable(MemoryDC(), 0, colours, bi.colors);
  HDC sdc = GetDC(nullptr);
  int lines = SetDIBits(sdc, FHandle, 0, UINT(h), data + fh.bfOffBits, reinterpret_cast<const BITMAPINFO*>(&bi),
                        DIB_RGB_COLORS);
  ReleaseDC(nullptr, sdc);
  // No rows copied counts as a broken file: the contents are dropped without OnChange and the load
  // fails.
  if (lines == 0) {
    FreeContents();
    throw invalid();
  }
  Changed();
}

// Writes a BMP file: device and custom formats as 24-bit, 16-bit formats as 16, the others at
// their depth with a full colour table. An empty bitmap gives no bytes.
std::vector<uint8_t> TBitmap::SaveToBytes() const {
  std::vector<uint8_t> out;
  if (Empty()) return out;
  int bpp = BitsOf(FPixelFormat);
  if (bpp == 0 || bpp == 16) bpp = bpp == 16 ? 16 : 24;
  TBitmapInfo256 bi{};
  bi.h = RgbDibHeader(FWidth, FHeight, bpp);
  UINT colors = bpp <= 8 ? (1u << bpp) : 0;
  if (colors) GetDIBColorTable(const_cast<TBitmap*>(this)->MemoryDC(), 0, colors, bi.colors);
  // Rows padded to 4-byte words: width 10 at 24 bits is 240 bits, rounded to 256, so 32 bytes.
  size_t stride = ((size_t(FWidth) * bpp + 31) / 32) * 4;
  std::vector<uint8_t> pixels(stride * size_t(FHeight));
  // GetDIBits wants the bitmap deselected from any DC; work on a copy of the handle's contents.
  HDC sdc = GetDC(nullptr);
  // A DIB section is copied as one, keeping its depth; when the copy fails the handle itself is
  // read.
  HBITMAP copy = HBITMAP(CopyImage(FHandle, IMAGE_BITMAP, 0, 0, FBits ? LR_CREATEDIBSECTION : 0));
  GetDIBits(sdc, copy ? copy : FHandle, 0, UINT(FHeight), pixels.data(), reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS);
  if (copy) DeleteObject(copy);
  ReleaseDC(nullptr, sdc);
  // GetDIBits writes a colour table into bi too; reading the bitmap's own table again keeps the
  // saved palette its own.
  if (colors) GetDIBColorTable(const_cast<TBitmap*>(this)->MemoryDC(), 0, colors, bi.colors);
  bi.h.biSizeImage = DWORD(pixels.size());
  bi.h.biClrUsed = colors;
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;
  // Pixels follow the file header, the plain info header and the table: for 8 bits, 14 + 40 + 1024
  // = 1078 bytes.
  fh.bfOffBits = DWORD(sizeof fh + sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD));
  fh.bfSize = DWORD(fh.bfOffBits + pixels.size());
  out.resize(fh.bfSize);
  memcpy(out.data(), &fh, sizeof fh);
  memcpy(out.data() + sizeof fh, &bi, sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD));
  memcpy(out.data() + fh.bfOffBits, pixels.data(), pixels.size());
  return out;
}

void TBitmap::LoadFromLayoutData(const TLayoutData& data) {
  // A bitmap property may also take any registered graphic; it is drawn onto the bitmap.
  std::string kind = data.Kind;
  // An empty kind, bmp or tbitmap, in any case, loads as a bitmap file.
  for (auto& c : kind) c = char(tolower((unsigned char)c));
  if (kind.empty() || kind == "bmp" || kind == "tbitmap") return LoadFromBytes(data.Bytes);
  // Other kinds load through the format registry into a temporary picture, then are assigned here;
  // the picture frees its graphic afterwards.
  TPicture pic;
  pic.LoadFromData(data.Kind, data.Bytes);
  Assign(pic.Graphic());
}

void TBitmap::LoadFromResourceName(const std::string& name) {
  // Built-in bitmaps are looked up as bitmaps/<name>.bmp and loaded as a file.
  const TEmbeddedFile* f = FindEmbeddedFile("bitmaps/" + name + ".bmp");
  if (!f) throw EPropertyError("Resource " + name + " not found");
  LoadFromBytes(std::vector<uint8_t>(f->Data, f->Data + f->Size));
}

// ---- TIcon ----

ORV_DEFINE_CLASS(TIcon, TGraphic, nullptr, {})

TIcon::~TIcon() {
  if (FHandle) DestroyIcon(FHandle);
}

// An icon read from bytes is reloaded from them, so the copy can be saved too; one known only by
// handle gets a copied handle and cannot be saved.
void TIcon::Assign(TPersistent* source) {
  if (auto* p = As<TPicture>(source)) source = p->Graphic();
  auto* i = As<TIcon>(source);
  if (!i) return TPersistent::Assign(source);
  if (i == this) return;
  if (!i->FData.empty()) return LoadFromBytes(i->FData);
  SetHandle(i->FHandle ? CopyIcon(i->FHandle) : nullptr);
}

// Takes ownership of h and destroys the previous icon. File bytes are dropped. A monochrome icon's
// mask holds two images stacked, hence half its height; the bitmaps GetIconInfo made are deleted
// here.
void TIcon::SetHandle(HICON h) {
  if (FHandle) DestroyIcon(FHandle);
  FHandle = h;
  FData.clear();
  FWidth = FHeight = 0;
  ICONINFO ii{};
  if (h && GetIconInfo(h, &ii)) {
    BITMAP bm{};
    GetObjectA(ii.hbmColor ? ii.hbmColor : ii.hbmMask, sizeof bm, &bm);
    FWidth = bm.bmWidth;
    FHeight = ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
    if (ii.hbmMask) DeleteObject(ii.hbmMask);
  }
  Changed();
}

// Hands the icon to the caller without destroying it and leaves this one empty; no OnChange.
HICON TIcon::ReleaseHandle() {
  HICON h = FHandle;
  FHandle = nullptr;
  FData.clear();
  FWidth = FHeight = 0;
  return h;
}

void TIcon::Draw(TCanvas* canvas, const RECT& r) {
  if (FHandle && canvas && canvas->GetHandle())
    DrawIconEx(canvas->GetHandle(), r.left, r.top, FHandle, r.right - r.left, r.bottom - r.top, 0, nullptr, DI_NORMAL);
}

void TIcon::LoadFromBytes(const std::vector<uint8_t>& bytes) {
  // ICONDIR: reserved, type 1, count; then 16-byte entries. Of the images the one nearest the
  // system's icon size is used, and of those the one with the most colours, as the system would.
  if (bytes.size() < 6 + 16) throw EPropertyError("Icon image is not valid");
  auto u16 = [&](size_t o) { return unsigned(bytes[o] | (bytes[o + 1] << 8)); };
  auto u32 = [&](size_t o) { return unsigned(u16(o) | (u16(o + 2) << 16)); };
  // All entries must lie within the bytes: three entries need 6 + 48 = 54.
  const unsigned count = u16(4);
  if (u16(0) != 0 || u16(2) != 1 || count == 0 || bytes.size() < 6 + 16 * size_t(count))
    throw EPropertyError("Icon image is not valid");
  const int wanted = GetSystemMetrics(SM_CXICON);
  size_t best = 6;
  for (size_t e = 6; e < 6 + 16 * size_t(count); e += 16) {
    // A width byte of 0 means 256. The nearest size wins, ties go to the larger bit count at entry
    // offset 6: wanting 32, entries of 16 and 48 tie and the deeper one wins; at equal depth the
    // earlier stays.
    const int size = bytes[e] ? bytes[e] : 256, bestSize = bytes[best] ? bytes[best] : 256;
    const int distance = std::abs(size - wanted), bestDistance = std::abs(bestSize - wanted);
    if (distance < bestDistance || (distance == bestDistance && u16(e + 6) > u16(best + 6))) best = e;
  }
  int w = bytes[best] ? bytes[best] : 256, h = bytes[best + 1] ? bytes[best + 1] : 256;
  // Entry bytes 8 and 12 hold the image's size and offset; the image must lie wholly inside the
  // bytes.
  unsigned size = u32(best + 8), offset = u32(best + 12);
  if (size == 0 || !RangeInside(offset, size, bytes.size())) throw EPropertyError("Icon image is not valid");
  HICON icon = CreateIconFromResourceEx(const_cast<PBYTE>(bytes.data() + offset), size, TRUE, 0x00030000, w, h, 0);
  if (!icon) throw EPropertyError("Icon image is not valid");
  SetHandle(icon);
  // Kept after SetHandle, which clears them, so the icon can be saved and copied as read.
  FData = bytes;
}

std::vector<uint8_t> TIcon::SaveToBytes() const {
  if (FData.empty()) throw EPropertyError("This icon cannot be saved");
  return FData;
}

// ---- TPicture and the file-format registry ----

namespace {
// One format: its lower-case extension, a description, its class and a factory making an empty
// graphic.
struct TFileFormat {
  std::string Ext, Description;
  const TClassInfo* Class;
  TGraphicFactory Factory;
};
// Built on first use with bmp and ico, so these exist before any RegisterFileFormat call.
std::vector<TFileFormat>& FileFormats() {
  static std::vector<TFileFormat> formats = {
      {"bmp", "Bitmaps", &TBitmap::StaticClassInfo(), [] { return new TBitmap; }},
      {"ico", "Icons", &TIcon::StaticClassInfo(), [] { return new TIcon; }}};
  return formats;
}
}  // namespace

ORV_DEFINE_CLASS(TPicture, TPersistent, nullptr, {})

TPicture::~TPicture() { delete FGraphic; }

// Stored in lower case; registering an extension again replaces its earlier entry.
void TPicture::RegisterFileFormat(const std::string& ext, const std::string& description, const TClassInfo& cls,
                                  TGraphicFactory factory) {
  std::string e = ext;
  for (auto& c : e) c = char(tolower((unsigned char)c));
  auto& f = FileFormats();
  f.erase(std::remove_if(f.begin(), f.end(), [&](const TFileFormat& x) { return x.Ext == e; }), f.end());
  f.push_back({e, description, &cls, std::move(factory)});
}

void TPicture::UnregisterGraphicClass(const TClassInfo& cls) {
  auto& f = FileFormats();
  f.erase(std::remove_if(f.begin(), f.end(), [&](const TFileFormat& x) { return x.Class == &cls; }), f.end());
}

// A registered extension, with or without a leading dot, or a class name, compared by SameTextCI;
// null when none matches.
TGraphicFactory TPicture::FindFormat(const std::string& extOrClassName) {
  std::string k = extOrClassName;
  if (!k.empty() && k[0] == '.') k.erase(0, 1);
  for (const auto& f : FileFormats())
    if (SameTextCI(f.Ext, k) || SameTextCI(f.Class->Name(), k)) return f.Factory;
  return nullptr;
}

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

// Frees the old graphic and owns g, passing its changes on to the picture's OnChange; the swap
// raises OnChange once itself.
void TPicture::Adopt(TGraphic* g) {
  delete FGraphic;
  FGraphic = g;
  if (g) g->OnChange = [this](TObject*) { Changed(); };
  Changed();
}

void TPicture::Assign(TPersistent* source) {
  if (!source) return SetGraphic(nullptr);
  // A picture's or graphic's graphic is copied, never shared.
  if (auto* p = As<TPicture>(source)) return SetGraphic(p->FGraphic);
  if (auto* g = As<TGraphic>(source)) return SetGraphic(g);
  TPersistent::Assign(source);
}

// Copies g into a new graphic made by the factory registered for its class; an unregistered class
// cannot be held. The copy is freed if Assign throws, and the current graphic is replaced only
// afterwards.
void TPicture::SetGraphic(TGraphic* g) {
  if (g == FGraphic) return;
  if (!g) return Adopt(nullptr);
  TGraphicFactory f = FindFormat(g->ClassName());
  TGraphic* copy = f ? f() : nullptr;
  if (!copy) throw EPropertyError("Cannot copy a " + g->ClassName());
  try {
    copy->Assign(g);
  } catch (...) {
    delete copy;
    throw;
  }
  Adopt(copy);
}

// A graphic of another kind, or none, is replaced by an empty bitmap and lost; a bitmap already
// held is returned as is.
TBitmap* TPicture::Bitmap() {
  if (!As<TBitmap>(FGraphic)) Adopt(new TBitmap);
  return static_cast<TBitmap*>(FGraphic);
}

TIcon* TPicture::Icon() {
  if (!As<TIcon>(FGraphic)) Adopt(new TIcon);
  return static_cast<TIcon*>(FGraphic);
}

// The new graphic is loaded before Adopt, so a failing load leaves the current one in place.
void TPicture::LoadFromData(const std::string& kind, const std::vector<uint8_t>& bytes) {
  TGraphicFactory f = FindFormat(kind);
  if (!f) throw EPropertyError("Unknown picture file extension (." + kind + ")");
  TGraphic* g = f();
  try {
    g->LoadFromBytes(bytes);
  } catch (...) {
    delete g;
    throw;
  }
  Adopt(g);
}

void TPicture::LoadFromFile(const std::string& path) { LoadFromData(LowerExt(path), ReadFileBytes(path)); }

// An empty picture writes nothing, not even a file.
void TPicture::SaveToFile(const std::string& path) const {
  if (FGraphic) FGraphic->SaveToFile(path);
}

// ---- TImageList ----

ORV_DEFINE_CLASS(TImageList, TComponent, FactoryOf<TImageList>(),
                 {IntProp<TImageList>("BkColor", &TImageList::GetBkColor, &TImageList::SetBkColor, &ColorIdents()),
                  IntProp<TImageList>("Height", &TImageList::GetHeight, &TImageList::SetHeight),
                  IntProp<TImageList>("Width", &TImageList::GetWidth, &TImageList::SetWidth),
                  DataProp<TImageList>("Images", &TImageList::LoadStrip)})

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}
TImageList::~TImageList() {
  if (FHandle) ImageList_Destroy(FHandle);
}

// Destroys the list with its images; the next Handle makes an empty one at the current size.
void TImageList::Recreate() {
  if (FHandle) ImageList_Destroy(FHandle);
  FHandle = nullptr;
}

// Made on first use at the current size, with 32-bit colour and masks, growing by 4; a background
// colour other than clNone is applied.
HIMAGELIST TImageList::Handle() {
  if (!FHandle) {
    FHandle = ImageList_Create(FWidth, FHeight, ILC_COLOR32 | ILC_MASK, 4, 4);
    if (FBkColor != clNone) ImageList_SetBkColor(FHandle, ColorToRGB(FBkColor));
  }
  return FHandle;
}

// Changing width or height drops every image.
void TImageList::SetWidth(int v) {
  if (v == FWidth) return;
  FWidth = v;
  Recreate();
}
void TImageList::SetHeight(int v) {
  if (v == FHeight) return;
  FHeight = v;
  Recreate();
}
void TImageList::SetBkColor(TColor c) {
  FBkColor = c;
  // clNone becomes CLR_NONE.
  if (FHandle) ImageList_SetBkColor(FHandle, c == clNone ? CLR_NONE : ColorToRGB(c));
}
// Counting creates the handle when needed, so an unused list counts 0.
int TImageList::Count() { return ImageList_GetImageCount(Handle()); }

int TImageList::Add(TBitmap* image, TBitmap* mask) {
  // The list copies the pixels; a bitmap selected into a DC cannot be handed over, so copies are made.
  HBITMAP img = HBITMAP(CopyImage(image->GetHandle(), IMAGE_BITMAP, 0, 0, 0));
  HBITMAP msk = mask ? HBITMAP(CopyImage(mask->GetHandle(), IMAGE_BITMAP, 0, 0, LR_MONOCHROME)) : nullptr;
  int r = ImageList_Add(Handle(), img, msk);
  DeleteObject(img);
  if (msk) DeleteObject(msk);
  // OnChange is raised even when ImageList_Add fails and returns -1.
  if (OnChange) OnChange(this);
  return r;
}

int TImageList::AddMasked(TBitmap* image, TColor maskColor) {
  // clDefault takes the bitmap's own transparent colour, the bottom-left pixel in auto mode.
  if (maskColor == clDefault) maskColor = image->GetTransparentColor();
  HBITMAP img = HBITMAP(CopyImage(image->GetHandle(), IMAGE_BITMAP, 0, 0, 0));
  int r = ImageList_AddMasked(Handle(), img, ColorToRGB(maskColor));
  DeleteObject(img);
  if (OnChange) OnChange(this);
  return r;
}

int TImageList::AddIcon(TIcon* icon) {
  int r = ImageList_AddIcon(Handle(), icon->GetHandle());
  if (OnChange) OnChange(this);
  return r;
}

void TImageList::Clear() {
  if (FHandle) ImageList_RemoveAll(FHandle);
  if (OnChange) OnChange(this);
}
void TImageList::Delete(int index) {
  if (FHandle) ImageList_Remove(FHandle, index);
  if (OnChange) OnChange(this);
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) {
  // Out-of-range indexes and canvases without a DC draw nothing.
  if (!canvas || !canvas->GetHandle() || index < 0 || index >= Count()) return;
  if (enabled) {
    ImageList_Draw(Handle(), index, canvas->GetHandle(), x, y, ILD_TRANSPARENT);
  } else {
    IMAGELISTDRAWPARAMS p{};
    p.cbSize = sizeof p;
    p.himl = Handle();
    p.i = index;
    p.hdcDst = canvas->GetHandle();
    p.x = x;
    p.y = y;
    p.rgbBk = CLR_NONE;
    p.rgbFg = CLR_DEFAULT;
    p.fStyle = ILD_TRANSPARENT | ILD_BLEND50;
    ImageList_DrawIndirect(&p);
  }
}

// The target becomes 24-bit at the list's size, filled with the button face colour before the
// image is drawn, so transparent parts show it.
void TImageList::GetBitmap(int index, TBitmap* target) {
  if (!target) return;
  target->SetSize(FWidth, FHeight, pf24bit);
  RECT r{0, 0, FWidth, FHeight};
  FillSolidRect(target->Canvas()->GetHandle(), r, clBtnFace);
  Draw(target->Canvas(), 0, 0, index, true);
}

// Layout data holds all images as one strip; the list is emptied, then the strip added masked by
// its own transparent colour, ImageList_AddMasked cutting it into images of the list's width.
void TImageList::LoadStrip(const TLayoutData& d) {
  TBitmap strip;
  strip.LoadFromLayoutData(d);
  Clear();
  AddMasked(&strip, clDefault);
}
