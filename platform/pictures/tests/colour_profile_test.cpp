// Colour management: photographs written in Adobe RGB and ProPhoto land
// within 3 levels of their sRGB colours, on an sRGB display and on one
// with a profile of its own; a picture without a profile (or with one that
// changes nothing) is not touched; a saved bitmap is sRGB again.
#include "platform/pictures/colour_profile.h"

#include "colour_test_support.h"
#include <QDeadlineTimer>
#include <QThread>

#include "platform/pictures/bmp_writer.h"
#include "platform/pictures/decode_queue.h"
#include "platform/pictures/decoders.h"
#include "platform/pictures/jpeg_markers.h"

namespace pictavo::pictures::testing {
namespace {

struct Space {
  const char* name;
  QByteArray icc;
};

// The four profiles differ in primaries and in how their curves are given, so formula, plain gamma
// and table are each converted at least once.
std::vector<Space> WideSpaces() {
  return {
      {"Adobe RGB", QColorSpace(QColorSpace::AdobeRgb).iccProfile()},
      {"ProPhoto", QColorSpace(QColorSpace::ProPhotoRgb).iccProfile()},
      {"ProPhoto primaries, gamma 1.8", QColorSpace(QColorSpace::Primaries::ProPhotoRgb, 1.8f).iccProfile()},
      {"Adobe RGB primaries, curves as tables", WithTableCurves(QColorSpace(QColorSpace::AdobeRgb), 4096, Gamma22)},
  };
}

// Works on its own copy, so the caller's image keeps its values. It also expects that there is
// something to convert: a profile that equals the display's fails here.
QImage Converted(QImage image, const QByteArray& icc, const DisplayColours& display) {
  const ColourConversion conversion(icc, display);
  EXPECT_TRUE(conversion.Needed());
  conversion.ConvertImage(image);
  return image;
}

TEST(ColourConversion, WidePhotographsLandWithin3LevelsOfTheirSrgbColours) {
  const QImage srgb = PhotoColours();
  for (const Space& space : WideSpaces()) {
    const QColorSpace from = QColorSpace::fromIccProfile(space.icc);
    ASSERT_TRUE(from.isValid()) << space.name;
    const QImage written = WrittenIn(srgb, from);
    // Shows that the test can fail: a conversion that did nothing would leave differences above 20
    // and miss the bound of 3 below.
    EXPECT_GT(LargestDifference(written, srgb), 20) << space.name << ": shown unconverted, the colours are off";
    EXPECT_LE(LargestDifference(Converted(written, space.icc, SrgbDisplay()), srgb), 3) << space.name;
  }
}

// Compares with Qt's own conversion of the same stored values, so rounding done when a photograph
// was written plays no part and the bound can be a single level.
TEST(ColourConversion, EveryStoredColourIsWithinALevelOfItsExactConversion) {
  const QImage stored = ColourCube(0, 255);  // the edges of the gamut too, clipped
  const QColorSpace adobe(QColorSpace::AdobeRgb);
  const DisplayColours adobeDisplay(adobe.iccProfile());
  // Holds the display's colours by reference, so adobeDisplay has to outlive the array.
  struct Case { const char* display; const DisplayColours& colours; QColorSpace space; };
  const Case displays[] = {{"sRGB", SrgbDisplay(), QColorSpace(QColorSpace::SRgb)}, {"Adobe RGB", adobeDisplay, adobe}};
  for (const Case& to : displays)
    for (const Space& space : WideSpaces()) {
      const QColorSpace from = QColorSpace::fromIccProfile(space.icc);
      // A profile equal to the display's needs no conversion, which Converted would report as a
      // failure.
      if (from == to.space) continue;
      EXPECT_LE(LargestDifference(Converted(stored, space.icc, to.colours), WrittenIn(stored, from, to.space)), 1)
          << space.name << " on " << to.display;
    }
}

// Follows a photograph the whole way: from its own space to the display's, then back to sRGB as a
// save does it. Each leg is checked by itself, and the last check covers the sum of them.
TEST(ColourConversion, ReachesADisplayOfItsOwnProfileAndASaveBringsSrgbBack) {
  const QImage srgb = PhotoColours();
  const QColorSpace displaySpace(QColorSpace::Primaries::AdobeRgb, 2.2f);
  const DisplayColours display(displaySpace.iccProfile());
  ASSERT_FALSE(display.IsSrgb());
  const QImage onDisplay = WrittenIn(srgb, displaySpace);
  for (const Space& space : WideSpaces()) {
    if (QColorSpace::fromIccProfile(space.icc) == displaySpace) continue;
    const QImage shown = Converted(WrittenIn(srgb, QColorSpace::fromIccProfile(space.icc)), space.icc, display);
    EXPECT_LE(LargestDifference(shown, onDisplay), 3) << space.name;
    // The converted image has to carry the display's space as its tag, since its values alone do
    // not tell what they mean.
    EXPECT_EQ(shown.colorSpace(), displaySpace) << space.name;
    // Saved: the display's values to sRGB, a third rounding after the file's and the display's.
    EXPECT_LE(LargestDifference(InSrgb(shown), WrittenIn(shown, displaySpace, QColorSpace(QColorSpace::SRgb))), 1)
        << space.name;
    // The way back rounds once more, so the bound is one level wider than the 3 allowed on the
    // display.
    EXPECT_LE(LargestDifference(InSrgb(shown), srgb), 4) << space.name;
  }
}

TEST(ColourConversion, NothingToDoLeavesThePixelsUntouchedWithoutACopy) {
  const QByteArray adobe = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
  QByteArray pointsOutside = adobe;
  // The tag table starts after the 128-byte header and a 4-byte count, and an entry's offset
  // follows its 4-byte signature, which makes 136. The value written there points far beyond the
  // data.
  qToBigEndian<uint32_t>(0x7ffffff0u, pointsOutside.data() + 132 + 4);  // the first tag's offset
  const DisplayColours adobeDisplay(adobe);
  struct Case {
    const char* name;
    QByteArray icc;
    const DisplayColours& display;
  };
  // Covers two reasons to leave a picture alone: the profile describes the colours the display
  // already has, or it cannot be read. Broken profiles must end up like missing ones, not as an
  // error.
  const Case cases[] = {
      {"no profile", {}, SrgbDisplay()},
      {"an sRGB profile", QColorSpace(QColorSpace::SRgb).iccProfile(), SrgbDisplay()},
      {"sRGB in other words (curves as tables)", WithTableCurves(QColorSpace(QColorSpace::SRgb), 4096, SrgbCurve),
       SrgbDisplay()},
      {"the display's own profile", adobe, adobeDisplay},
      {"not a profile", QByteArray("ICC_PROFILE but nothing more"), SrgbDisplay()},
      {"a profile cut short", adobe.left(200), SrgbDisplay()},
      {"a tag outside the profile", pointsOutside, SrgbDisplay()},
  };
  const QImage photo = PhotoColours();
  for (const Case& c : cases) {
    const ColourConversion conversion(c.icc, c.display);
    EXPECT_FALSE(conversion.Needed()) << c.name;
    // The copy shares its pixels with photo until someone writes to it. Equal pointers afterwards
    // prove that nothing was written, which comparing pixels alone would not.
    QImage image = photo;
    conversion.ConvertImage(image);
    EXPECT_EQ(image.constBits(), photo.constBits()) << c.name << ": copied";
    // An image that was not converted must not gain a colour space tag either.
    EXPECT_FALSE(image.colorSpace().isValid()) << c.name;
  }
}

TEST(ColourConversion, AlphaStaysAndPremultipliedPixelsConvertThroughTheirColours) {
  const QByteArray adobe = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
  QImage colours = WrittenIn(PhotoColours(), QColorSpace(QColorSpace::AdobeRgb)).convertToFormat(QImage::Format_ARGB32);
  // Gives every pixel an alpha of 0xc0, 192 of 255, so one pixel is enough to check it below.
  for (int y = 0; y < colours.height(); ++y)
    for (int x = 0; x < colours.width(); ++x) colours.setPixel(x, y, (colours.pixel(x, y) & 0xffffff) | 0xc0000000u);
  // Both start from the same colours and differ only in how the pixels are stored, so their
  // results can be compared with each other.
  QImage straight = colours, premultiplied = colours.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const ColourConversion conversion(adobe, SrgbDisplay());
  conversion.ConvertImage(straight);
  conversion.ConvertImage(premultiplied);
  EXPECT_EQ(qAlpha(straight.pixel(5, 5)), 0xc0);
  EXPECT_EQ(qAlpha(premultiplied.pixel(5, 5)), 0xc0);
  // Going to RGB32 drops the alpha and keeps the colour values, which makes the straight pixels
  // comparable with the opaque originals.
  EXPECT_LE(LargestDifference(straight.convertToFormat(QImage::Format_RGB32),
                              PhotoColours()), 3);
  // Premultiplied at three quarters, a colour has lost a level before it is converted.
  EXPECT_LE(LargestDifference(premultiplied.convertToFormat(QImage::Format_ARGB32), straight), 3);
}

// Two icons hold the same pixel values, and only one names their space. The first must come out in
// its sRGB colours, the second exactly as stored.
TEST(ColourConversion, AnIconsPngEntryIsConvertedOnlyWithItsProfile) {
  const QImage srgb = PhotoColours().copy(0, 0, 32, 32);
  QImage tagged = WrittenIn(srgb, QColorSpace(QColorSpace::ProPhotoRgb));
  QImage untagged = tagged;
  // Setting the space only labels the pixels and changes none of them. The PNG writer then embeds
  // the profile, while untagged, copied earlier, goes without.
  tagged.setColorSpace(QColorSpace(QColorSpace::ProPhotoRgb));
  EXPECT_LE(LargestDifference(ImageOf(LoadBytes(IconOfPng(tagged))), srgb), 3);
  EXPECT_EQ(ImageOf(LoadBytes(IconOfPng(untagged))).convertToFormat(QImage::Format_RGB32), untagged)
      << "no profile: pixel for pixel";
}

// Calls the decoder directly with a context for an Adobe RGB display, so the conversion has to go
// from ProPhoto straight to that display and not stop at sRGB.
TEST(ColourConversion, ADecodeWritesTheColoursOfTheDisplayItIsGiven) {
  const QImage srgb = PhotoColours().copy(0, 0, 32, 32);
  QImage tagged = WrittenIn(srgb, QColorSpace(QColorSpace::ProPhotoRgb));
  tagged.setColorSpace(QColorSpace(QColorSpace::ProPhotoRgb));
  const QByteArray icon = IconOfPng(tagged);
  const QColorSpace displaySpace(QColorSpace::AdobeRgb);
  DecodeContext context;
  context.ShowIn(std::make_shared<const DisplayColours>(displaySpace.iccProfile()));
  const QImage shown = DecodeIco(Bytes{reinterpret_cast<const uint8_t*>(icon.constData()), size_t(icon.size())},
                                 context);
  EXPECT_LE(LargestDifference(shown, WrittenIn(srgb, displaySpace)), 3);
}

// Saving goes by the image's colour space tag: pixels labelled Adobe RGB have to be converted on
// the way out, and those without a label are written unchanged.
TEST(ColourConversion, ASavedBitmapIsSrgbWhateverTheDisplay) {
  const QImage srgb = PhotoColours();
  const QByteArray adobe = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
  QImage shown = WrittenIn(srgb, QColorSpace(QColorSpace::AdobeRgb));
  ColourConversion(adobe, DisplayColours(adobe)).ConvertImage(shown);  // nothing: already the display's
  shown.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));             // as a decode for that display leaves it
  EXPECT_LE(LargestDifference(ImageOf(LoadBytes(EncodeBmp(shown))), srgb), 3);
  EXPECT_EQ(ImageOf(LoadBytes(EncodeBmp(srgb))), srgb) << "sRGB pixels are written as they are";
}

constexpr uint32_t kEmbedded = 0x4d424544;  // 'MBED'

// A bitmap's info header of `size` bytes (108 or 124) with colour space
// `type` and, for 'MBED', `profile` after it.
QByteArray BitmapHeader(uint32_t size, uint32_t type, const QByteArray& profile = {}) {
  // Starts from zeros, so every field not set below reads as 0, and tests fill in only what they
  // are about.
  QByteArray header(qsizetype(size), '\0');
  Put32(header, 0, size);
  Put32(header, 56, type);
  // The offset and size fields at 112 and 116 exist only in the 124-byte header. In a shorter one
  // those bytes lie beyond its end.
  if (size == 124 && !profile.isEmpty()) {
    // Offsets to the profile count from the start of the info header, so a profile right behind it
    // is at 124.
    Put32(header, 112, size);
    Put32(header, 116, uint32_t(profile.size()));
  }
  return header + profile;
}

// A header of colour space type 0, which takes its colours from three XYZ endpoints and a gamma
// for each channel. Endpoints are fixed point with 30 fractional bits, so 1.0 is 1 << 30; nine of
// them fill bytes 60 to 95, with green's Y at 76.
QByteArray Calibrated(const double endpoints[3][3], double gamma) {
  QByteArray header = BitmapHeader(108, 0);
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < 3; ++k)
      Put32(header, size_t(60 + 12 * c + 4 * k), uint32_t(std::lround(endpoints[c][k] * (1 << 30))));
  // Gammas have 16 fractional bits: 2.2 becomes 144179, and 0 stands for none given. The three end
  // exactly at the header's 108 bytes.
  for (int c = 0; c < 3; ++c) Put32(header, size_t(96 + 4 * c), uint32_t(std::lround(gamma * 65536)));
  return header;
}

QColorSpace BitmapSpace(const QByteArray& dib) {
  return BitmapColourSpace(Bytes{reinterpret_cast<const uint8_t*>(dib.constData()), size_t(dib.size())});
}

// Reads the colour space from the header alone, then uses it to bring a photograph written in the
// matching space back to sRGB. With no gamma given, the sRGB curve is expected together with the
// endpoints' primaries.
TEST(ColourConversion, ABitmapsEmbeddedProfileOrCalibratedEndpointsGiveItsColours) {
  // Adobe RGB's primaries in XYZ, their sum D65's white.
  const double adobe[3][3] = {{0.5767, 0.2974, 0.0270}, {0.1856, 0.6273, 0.0707}, {0.1882, 0.0753, 0.9911}};
  const QImage srgb = PhotoColours();
  struct Case { const char* name; QByteArray dib; QColorSpace written; };
  const QColorSpace proPhoto(QColorSpace::ProPhotoRgb);
  const Case cases[] = {
      {"a V5 header's embedded profile", BitmapHeader(124, kEmbedded, proPhoto.iccProfile()), proPhoto},
      {"calibrated endpoints, gamma 2.2", Calibrated(adobe, 2.2), QColorSpace(QColorSpace::Primaries::AdobeRgb, 2.2f)},
      {"calibrated endpoints, no gamma", Calibrated(adobe, 0),
       QColorSpace(QColorSpace::Primaries::AdobeRgb, QColorSpace::TransferFunction::SRgb)},
  };
  for (const Case& c : cases) {
    const QColorSpace space = BitmapSpace(c.dib);
    ASSERT_TRUE(space.isValid()) << c.name;
    QImage shown = WrittenIn(srgb, c.written);
    ColourConversion(space, SrgbDisplay()).ConvertImage(shown);
    EXPECT_LE(LargestDifference(shown, srgb), 3) << c.name;
  }
}

// A 24-bit bitmap file of `pixels` with the V4 or V5 `info` header given,
// its embedded profile (if any) moved after the pixels, where writers put it.
QByteArray BitmapFile(const QImage& pixels, QByteArray info) {
  // Rows are padded to four bytes: 5 pixels take 15 bytes and are stored as 16.
  const int w = pixels.width(), h = pixels.height(), stride = (w * 3 + 3) & ~3;
  // A header begins with its own size, which tells where it ends and the appended profile begins.
  const uint32_t headerSize = Le32(reinterpret_cast<const uint8_t*>(info.constData()));
  const QByteArray profile = info.mid(headerSize);
  info.truncate(headerSize);
  Put32(info, 4, uint32_t(w));
  Put32(info, 8, uint32_t(h));
  Put16(info, 12, 1);
  Put16(info, 14, 24);
  QByteArray rows;
  // Rows go out from the bottom up, as a positive height in the header announces.
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const QRgb p = pixels.pixel(x, y);
      rows.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p)));
    }
    rows.append(QByteArray(stride - 3 * w, '\0'));
  }
  // The profile now sits behind the pixels, so its offset is rewritten. It still counts from the
  // info header, so the 14 bytes of the file header stay out of it; the size at 116 remains right.
  if (!profile.isEmpty()) Put32(info, 112, uint32_t(headerSize + rows.size()));
  QByteArray file(14, '\0');
  file[0] = 'B';
  file[1] = 'M';
  Put32(file, 2, uint32_t(14 + info.size() + rows.size() + profile.size()));
  // The pixels follow both headers, at 138 for a V5 bitmap and 122 for a V4 one.
  Put32(file, 10, uint32_t(14 + info.size()));
  return file + info + rows + profile;
}

// Goes through the loader with complete files, where the test above stops at the header. A bitmap
// marked as sRGB must come back with every pixel unchanged.
TEST(ColourConversion, ABitmapFileIsShownInItsOwnColours) {
  const double adobe[3][3] = {{0.5767, 0.2974, 0.0270}, {0.1856, 0.6273, 0.0707}, {0.1882, 0.0753, 0.9911}};
  const QImage srgb = PhotoColours();
  const QColorSpace proPhoto(QColorSpace::ProPhotoRgb), adobe22(QColorSpace::Primaries::AdobeRgb, 2.2f);
  const struct { const char* name; QByteArray file; } cases[] = {
      {"embedded ProPhoto", BitmapFile(WrittenIn(srgb, proPhoto), BitmapHeader(124, kEmbedded, proPhoto.iccProfile()))},
      {"calibrated Adobe RGB", BitmapFile(WrittenIn(srgb, adobe22), Calibrated(adobe, 2.2))},
  };
  for (const auto& c : cases) EXPECT_LE(LargestDifference(ImageOf(LoadBytes(c.file)), srgb), 3) << c.name;
  EXPECT_EQ(ImageOf(LoadBytes(BitmapFile(srgb, BitmapHeader(124, 0x73524742)))), srgb) << "sRGB: as it is";
}

// An invalid colour space is the answer for all of these: a header that names sRGB, one that
// refers to colours elsewhere, and one whose fields make no sense. None of them may be an error,
// since the pixels can still be shown.
TEST(ColourConversion, ABitmapWithoutColoursOfItsOwnIsLeftAsItIs) {
  const double none[3][3] = {};
  // Each row adds up to 1, as chromaticities do, but the columns give 1.09, 0.99 and 0.92, which
  // is not the XYZ of a white as real endpoints would give.
  const double srgbChromaticities[3][3] = {{0.64, 0.33, 0.03}, {0.30, 0.60, 0.10}, {0.15, 0.06, 0.79}};
  const QByteArray adobe = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
  QByteArray outside = BitmapHeader(124, kEmbedded, adobe);
  // Claims far more bytes than follow the header, so the reader must check the size against the
  // data before it takes the profile.
  Put32(outside, 116, 0x7fffffff);  // the profile's size
  const struct { const char* name; QByteArray dib; } cases[] = {
      {"sRGB", BitmapHeader(124, 0x73524742)},
      {"the system's colours", BitmapHeader(108, 0x57696e20)},
      {"a linked profile", BitmapHeader(124, 0x4c494e4b)},
      {"calibrated, endpoints at zero", Calibrated(none, 2.2)},
      {"calibrated, sRGB's chromaticities for endpoints", Calibrated(srgbChromaticities, 2.2)},
      {"an embedded profile in a V4 header", BitmapHeader(108, kEmbedded)},
      {"an embedded profile past the end", outside},
      {"an embedded profile that is none", BitmapHeader(124, kEmbedded, QByteArray(200, 'x'))},
      {"a V3 header (40 bytes) before a profile", BitmapHeader(124, kEmbedded, adobe).replace(0, 1, "\x28")},
      {"a header cut short", BitmapHeader(124, 0).left(100)},
  };
  for (const auto& c : cases) EXPECT_FALSE(BitmapSpace(c.dib).isValid()) << c.name;
}

// A JPEG of `srgb` written in `space`, its profile embedded; and its
// values decoded as if it had none.
struct TaggedJpeg {
  QByteArray file;
  QImage unconverted;
};
// Both pictures come from the same compressed data, since adding the profile only inserts markers.
// A difference between them is therefore the conversion's doing and not the encoder's.
TaggedJpeg JpegWrittenIn(const QImage& srgb, const QByteArray& icc, int flags = 0) {
  const QByteArray plain = JpegOf(WrittenIn(srgb, QColorSpace::fromIccProfile(icc)), TJSAMP_444, 100, flags);
  return {WithColourProfile(plain, icc), ImageOf(LoadBytes(plain))};
}

// The decoder converts rows as they arrive, so the result must equal a conversion of the finished
// image, for baseline and progressive files and for a profile split over markers.
TEST(ColourConversion, AJpegWithAProfileIsConvertedAsItsRowsComeWhateverItsKind) {
  const QImage srgb = PhotoColours().scaled(512, 512);
  const QByteArray big = WithTableCurves(QColorSpace(QColorSpace::AdobeRgb), 40000, Gamma22);
  // Guards the third case: a profile that fitted in one marker would not test the joining.
  ASSERT_GT(big.size(), 65519) << "one marker would hold it";
  const struct { const char* name; QByteArray icc; int flags; } cases[] = {
      {"Adobe RGB, baseline", QColorSpace(QColorSpace::AdobeRgb).iccProfile(), 0},
      {"ProPhoto, progressive", QColorSpace(QColorSpace::ProPhotoRgb).iccProfile(), TJFLAG_PROGRESSIVE},
      {"a profile over two markers, progressive", big, TJFLAG_PROGRESSIVE},
  };
  for (const auto& c : cases) {
    const TaggedJpeg jpeg = JpegWrittenIn(srgb, c.icc, c.flags);
    const QImage shown = ImageOf(LoadBytes(jpeg.file));
    ASSERT_EQ(shown.size(), srgb.size()) << c.name;
    QImage expected = jpeg.unconverted;
    ColourConversion(c.icc, SrgbDisplay()).ConvertImage(expected);
    // Equality can be asked for because both sides start from the same decoded values and differ
    // only in when they are converted.
    EXPECT_EQ(shown, expected) << c.name << ": the rows as a whole conversion gives them";
    // A level of the JPEG's own rounding in a wide space is several in
    // sRGB: what the file holds is what is converted, exactly.
    const QImage exact =
        WrittenIn(jpeg.unconverted, QColorSpace::fromIccProfile(c.icc), QColorSpace(QColorSpace::SRgb));
    EXPECT_LE(LargestDifference(shown, exact), 1) << c.name;
  }
}

// APP2 markers of (number, count, part) after a JPEG's start.
QByteArray WithChunks(const QByteArray& jpeg, const std::vector<std::tuple<int, int, QByteArray>>& chunks) {
  // Lays markers out as WithColourProfile does but takes number and count as given, so that a test
  // can leave chunks out, repeat them or number them wrongly.
  QByteArray markers;
  for (const auto& [number, count, part] : chunks) {
    const int length = 2 + 14 + int(part.size());
    markers.append(char(0xff)).append(char(0xe2)).append(char(length >> 8)).append(char(length & 0xff));
    markers.append(QByteArray("ICC_PROFILE\0", 12)).append(char(number)).append(char(count)).append(part);
  }
  return jpeg.left(2) + markers + jpeg.mid(2);
}

QByteArray ProfileOf(const QByteArray& jpeg) {
  return ReadJpegMarkers(Bytes{reinterpret_cast<const uint8_t*>(jpeg.constData()), size_t(jpeg.size())}).profile;
}

// Half a profile is worse than none, so a set of chunks with a gap, a repeat, differing counts or
// a number out of range has to give an empty profile.
TEST(ColourConversion, AJpegsProfileIsJoinedFromItsChunksOnlyWhenWhole) {
  const QByteArray jpeg = JpegOf(PhotoColours(), TJSAMP_444, 90);
  const QByteArray big = WithTableCurves(QColorSpace(QColorSpace::AdobeRgb), 40000, Gamma22);
  EXPECT_EQ(ProfileOf(WithColourProfile(jpeg, big)), big);
  // Stored as 2 then 1, the parts must still be joined as 1 then 2.
  EXPECT_EQ(ProfileOf(WithChunks(jpeg, {{2, 2, "DEF"}, {1, 2, "ABC"}})), "ABCDEF") << "in their numbers' order";
  const struct { const char* name; std::vector<std::tuple<int, int, QByteArray>> chunks; } broken[] = {
      {"none", {}},
      {"a chunk missing", {{1, 3, "A"}, {3, 3, "C"}}},
      {"a chunk twice", {{1, 2, "A"}, {1, 2, "A"}, {2, 2, "B"}}},
      {"counts that differ", {{1, 2, "A"}, {2, 3, "B"}}},
      {"chunk 0", {{0, 1, "A"}}},
      {"a number past the count", {{2, 1, "A"}}},
  };
  for (const auto& c : broken) EXPECT_TRUE(ProfileOf(WithChunks(jpeg, c.chunks)).isEmpty()) << c.name;
}

// Checks both stages of a picture loaded through the queue: the first pixels that can be painted
// and the finished picture. Each must already be in the display's colours, or the user would see
// them change.
TEST(ColourConversion, ThePictureOnShowIsInTheDisplaysColoursFromItsBandOn) {
  const QByteArray proPhoto = QColorSpace(QColorSpace::ProPhotoRgb).iccProfile();
  const QImage srgb = PhotoColours().scaled(1600, 1200);
  const TaggedJpeg jpeg = JpegWrittenIn(srgb, proPhoto);
  const QImage bitmap = WrittenIn(srgb, QColorSpace(QColorSpace::ProPhotoRgb));
  const struct { const char* name; QByteArray file; QImage values; } cases[] = {
      {"a JPEG", jpeg.file, jpeg.unconverted},
      {"a bitmap", BitmapFile(bitmap, BitmapHeader(124, kEmbedded, proPhoto)), bitmap},
  };
  const QColorSpace displaySpace(QColorSpace::AdobeRgb);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the queue and the store, so the folder is removed only after both are gone.
    QTemporaryDir dir;
    const std::string path = dir.filePath("picture").toStdString();
    WriteBytes(path, c.file);
    QImage expected = c.values;
    ColourConversion(proPhoto, DisplayColours(displaySpace.iccProfile())).ConvertImage(expected);

    // The store keeps a pointer to the queue, so the queue has to be declared first and go last.
    DecodeQueue queue;
    queue.SetVisibleSize({100, 80});
    FilePictureStore store(15.0, 1.0, &queue);
    store.ShowIn(DisplayColours(displaySpace.iccProfile()));
    const Picture shown = store.Load(path);
    // Ten seconds at most, so that a decode that never delivers pixels fails the assertion below
    // and does not hang the run.
    const QDeadlineTimer deadline(10000);
    while (PaintableOf(shown).image.isNull() && !deadline.hasExpired()) QThread::yieldCurrentThread();
    const PendingPixels::Paintable band = PaintableOf(shown);
    ASSERT_FALSE(band.image.isNull());
    // The part on screen of the first pixels out (the band, or the whole
    // where it came before the first look) is converted, pixel for pixel.
    QRect screen(QPoint(), QSize(100, 80));
    // The visible part is taken at the middle of the picture, 100 x 80 out of 1600 x 1200.
    screen.moveCenter(expected.rect().center());
    // The band begins at band.at within the picture, so the screen's rectangle is moved back by
    // that much to cut the same pixels from it.
    EXPECT_EQ(LargestDifference(band.image.copy(screen.translated(-band.at)), expected.copy(screen)), 0)
        << "the band came unconverted";
    PaintedOnScreen(shown);
    EXPECT_EQ(LargestDifference(ImageOf(shown), expected), 0);
    EXPECT_EQ(ImageOf(shown).colorSpace(), displaySpace);
  }
}

// Looks for the profile chunk in a real PNG, then in cut and damaged copies, which must give a
// plain no without reading past the given size.
TEST(ColourConversion, PngChunksAreReadWithinTheEntry) {
  QImage tagged(4, 4, QImage::Format_RGB32);
  tagged.fill(qRgb(10, 20, 30));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  tagged.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
  ASSERT_TRUE(tagged.save(&buffer, "png"));
  const auto* bytes = reinterpret_cast<const uint8_t*>(png.constData());
  EXPECT_TRUE(PngHasProfile(bytes, size_t(png.size())));
  const qsizetype at = png.indexOf("iCCP");
  ASSERT_GT(at, 8);
  // The name of a chunk comes after its 4-byte length, so cutting one byte before the name leaves
  // an incomplete length and no chunk to find.
  EXPECT_FALSE(PngHasProfile(bytes, size_t(at) - 1)) << "cut before the chunk";
  QByteArray huge = png;
  // The first length follows the 8-byte signature. A value this near the 32-bit limit would wrap
  // round if added carelessly to a 32-bit position, and so seem to lie inside the data.
  qToBigEndian<uint32_t>(0xfffffff0u, huge.data() + 8);  // the first chunk's length
  EXPECT_FALSE(PngHasProfile(reinterpret_cast<const uint8_t*>(huge.constData()), size_t(huge.size())));
  // Three bytes are fewer than the signature itself.
  EXPECT_FALSE(PngHasProfile(bytes, 3));
}

}  // namespace
}  // namespace pictavo::pictures::testing
