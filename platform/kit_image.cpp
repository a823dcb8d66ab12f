/*******************************************************************************************
 *
 *  kit_image.cpp - image handles: loading (with the "_a" mask), tiles, deletion, sizes
 *
 *  Depends on: the mask rule (resfile/image_mask.h) over the base-image loader, the call
 *  log, the kit lock.
 *  Notes: an image is kept as RGB565 plus, when some pixel is not opaque, an 8-bit alpha
 *  plane; an alpha of 255 everywhere is dropped, so the picture copies plainly, but its
 *  black stays drawn under the transparent flag. Tiles are rectangles of their parent's
 *  sheet, not copies.
 *
 *******************************************************************************************/
#include <algorithm>
#include <string>

#include "platform/kit_graphics.h"
#include "platform/kit_host.h"
#include "resfile/image_mask.h"

std::array<KitImage, ImageSlotMax> kitImages;

namespace {

uint32_t nextSerial = 0;

// Builds the sheet of an image and its optional mask, taking over their pixels; null when
// their sizes differ.
std::shared_ptr<ImageSheet> MakeSheet(DecodedImage &image, DecodedImage *mask) {
    if (mask != nullptr && (mask->width != image.width || mask->height != image.height))
        return nullptr;
    auto sheet = std::make_shared<ImageSheet>();
    sheet->width = image.width;
    sheet->height = image.height;
    sheet->colour = std::move(image.colour);
    // The mask's red (its grey, for a grey mask) is the alpha.
    if (mask != nullptr) sheet->alpha = std::move(mask->plane);
    else if (image.hasAlpha) sheet->alpha = std::move(image.plane);
    // The format decides, not the values: a picture with alpha, 255 everywhere included, is
    // never keyed.
    sheet->blackKeyed = mask == nullptr && !image.formatAlpha;
    if (!sheet->alpha.empty()) {
        sheet->hasAlpha = std::any_of(sheet->alpha.begin(), sheet->alpha.end(),
                                      [](uint8_t a) { return a != 255; });
        if (!sheet->hasAlpha) sheet->alpha = {};
    }
    return sheet;
}

std::shared_ptr<ImageSheet> LoadSheet(const char *path) {
    if (path == nullptr) return nullptr;
    DecodedImage image, mask;
    mask.into = DecodeInto::Mask;
    int32_t result = LoadImageAndMask(path, nullptr, 0, 0, nullptr, 0, MaskSourceCompanion, &image,
                                      &mask, 0);
    std::shared_ptr<ImageSheet> sheet =
        result < 0 ? nullptr : MakeSheet(image, result == 0 ? &mask : nullptr);
    if (sheet == nullptr) ReportFailedLoad("picture", path);
    return sheet;
}

// Tiles are loaded as one picture, so both entries log the same line.
void RecordLoad(const char *path, int handle) {
    KitRecordCall("LoadImageFile " + std::string(path != nullptr ? path : "") + " -> " +
                  std::to_string(handle));
}

}  // namespace

int IssueImage(std::shared_ptr<const ImageSheet> sheet, int x, int y, int width, int height) {
    for (int slot = 0; slot < ImageSlotMax; ++slot) {
        KitImage &image = kitImages[size_t(slot)];
        if (image.handle != 0) continue;
        // A serial in the high bits keeps a deleted handle from naming the slot's next image.
        nextSerial = (nextSerial + 1) & ((1u << (31 - HandleSlotBits)) - 1);
        image.handle = static_cast<int>(nextSerial << HandleSlotBits) | (slot + 1);
        image.x = x;
        image.y = y;
        image.width = width;
        image.height = height;
        bool inside = x >= 0 && y >= 0 && int64_t(x) + width <= sheet->width &&
                      int64_t(y) + height <= sheet->height;
        image.plainOrigin = inside && !sheet->hasAlpha
                                ? sheet->colour.data() + size_t(y) * size_t(sheet->width) + size_t(x)
                                : nullptr;
        image.stride = sheet->width;
        image.sheet = std::move(sheet);
        return image.handle;
    }
    return -1;
}

int ReleaseImage(int handle) {
    if (FindImage(handle) == nullptr) return -1;
    KitImage &image = kitImages[size_t((handle & ((1 << HandleSlotBits) - 1)) - 1)];
    image = KitImage{};
    return 0;
}

void ReleaseAllImages(void) {
    for (KitImage &image : kitImages) image = KitImage{};
}

//------------------------------------------------------------------------------------------
// Kit entries
//------------------------------------------------------------------------------------------
int LoadImageFile(const char *path) {
    KitLockGuard lock;
    int handle = -1;
    std::shared_ptr<ImageSheet> sheet = LoadSheet(path);
    if (sheet != nullptr) {
        int width = sheet->width, height = sheet->height;
        handle = IssueImage(std::move(sheet), 0, 0, width, height);
    }
    RecordLoad(path, handle);
    return handle;
}

int LoadImageTiles(const char *path, int total, int across, int down, int tileWidth,
                   int tileHeight, int *handles) {
    KitLockGuard lock;
    if (handles == nullptr || total <= 0) {
        RecordLoad(path, -1);
        return -1;
    }
    std::fill(handles, handles + total, -1);
    std::shared_ptr<const ImageSheet> sheet;
    if (across > 0 && down > 0 && tileWidth > 0 && tileHeight > 0 && int64_t(across) * down >= total)
        sheet = LoadSheet(path);
    if (sheet == nullptr) {
        RecordLoad(path, -1);
        return -1;
    }
    for (int i = 0; i < total; ++i) {
        int64_t x = int64_t(i % across) * tileWidth, y = int64_t(i / across) * tileHeight;
        if (x > INT32_MAX || y > INT32_MAX) handles[i] = -1;
        else handles[i] = IssueImage(sheet, int(x), int(y), tileWidth, tileHeight);
        if (handles[i] == -1) {
            // Out of slots: give back what was issued, so a failure leaves nothing behind.
            for (int j = 0; j < i; ++j) ReleaseImage(handles[j]);
            std::fill(handles, handles + total, -1);
            RecordLoad(path, -1);
            return -1;
        }
    }
    RecordLoad(path, handles[0]);
    return 0;
}

int DeleteImage(int image, int) {
    KitLockGuard lock;
    KitRecordCall("DeleteImage " + std::to_string(image));
    return ReleaseImage(image);
}

int GetImageSize(int image, int *width, int *height) {
    KitLockGuard lock;
    const KitImage *found = FindImage(image);
    if (found == nullptr) return -1;
    if (width != nullptr) *width = found->width;
    if (height != nullptr) *height = found->height;
    return 0;
}

//------------------------------------------------------------------------------------------
// Graphics life, run by StartKit and EndKit
//------------------------------------------------------------------------------------------
int StartGraphics(void) {
    ReleaseAllImages();
    std::fill(std::begin(kitBackBuffer), std::end(kitBackBuffer), uint16_t(0));
    kitBlendMode = BlendModeNone;
    kitBlendParam = 255;
    return 0;
}

int EndGraphics(void) {
    ReleaseAllImages();
    ReleaseAllFonts();
    return 0;
}
