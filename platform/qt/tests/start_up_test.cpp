// The start's own ways to Qt's and fontconfig's results: the same fonts and
// the same standard pictures, without the work Qt and fontconfig do first.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QStyleFactory>
#include <memory>
#include <string>

#include "platform/qt/display/bundled_icon_style.h"
#include "platform/qt/services/font_configuration.h"

namespace pictavo::qt {
namespace {

// Gives the path of the font file the configuration picks for a request such as "serif:bold", or
// an empty string when there is no match. The configuration is a parameter so that two can be
// asked the same thing.
std::string MatchedFile(FcConfig* configuration, const char* request) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(request));
  // FcFontMatch expects both substitutions to be done first, the configuration's rules before the
  // defaults, which fill in only what is still unset.
  FcConfigSubstitute(configuration, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(configuration, pattern, &result);
  std::string file;
  FcChar8* name = nullptr;
  // The name belongs to the match, so it is copied before the pattern is destroyed.
  if (match && FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch) file = reinterpret_cast<char*>(name);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return file;
}

TEST(FontConfiguration, TheProgramsReadingFindsWhatFontconfigsOwnStartFinds) {
  LoadFontConfiguration();
  FcConfig* ours = FcConfigGetCurrent();
  // Builds a second configuration without making it the current one, so both can be compared side
  // by side. This one is the test's to destroy; the current one stays fontconfig's.
  FcConfig* standard = FcInitLoadConfigAndFonts();
  ASSERT_NE(standard, nullptr);
  ASSERT_NE(ours, standard);
  ASSERT_NE(FcConfigGetFonts(ours, FcSetSystem), nullptr);
  EXPECT_EQ(FcConfigGetFonts(ours, FcSetSystem)->nfont, FcConfigGetFonts(standard, FcSetSystem)->nfont);
  // The rules matter as much as the fonts: aliases, languages, styles.
  for (const char* request : {"IPAGothic", "MS Gothic", "sans-serif:lang=ja", "monospace", "serif:bold", "Sans:italic"})
    EXPECT_EQ(MatchedFile(ours, request), MatchedFile(standard, request)) << request;
  FcConfigDestroy(standard);
}

TEST(FontConfiguration, AConfigurationThatCannotBeReadIsLeftToFontconfigsOwnStart) {
  const QByteArray before = qgetenv("FONTCONFIG_FILE");
  qputenv("FONTCONFIG_FILE", "/nonexistent/fonts.conf");
  LoadFontConfiguration();
  // Its own start falls back on its built-in configuration: fonts are found.
  FcConfig* current = FcConfigGetCurrent();
  // Put back before the assertions, since a failed ASSERT leaves the test at once and later tests
  // would inherit the bad path. A null value means the variable was unset, which differs from set
  // but empty.
  if (before.isNull()) qunsetenv("FONTCONFIG_FILE");
  else qputenv("FONTCONFIG_FILE", before);
  ASSERT_NE(current, nullptr);
  ASSERT_NE(FcConfigGetFonts(current, FcSetSystem), nullptr);
  EXPECT_GT(FcConfigGetFonts(current, FcSetSystem)->nfont, 0);
}

// A loaded plugin shows up in the process's memory map under its path. Gives false also when the
// map cannot be read.
bool ImagePluginMapped() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

// One fixed format for both sides, so that comparing two images compares their pixels and not how
// each was stored.
QImage Picture(const QIcon& icon, int size) { return icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32); }

TEST(BundledIconStyle, GivesTheStylesOwnPicturesWithoutLoadingImagePlugins) {
  // Another test in this process may have loaded a plugin already, and then its mapping proves
  // nothing about this style.
  const bool pluginsBefore = ImagePluginMapped();
  BundledIconStyle style;
  const QStyle::StandardPixmap pictures[] = {QStyle::SP_DirOpenIcon, QStyle::SP_DirClosedIcon,
                                             QStyle::SP_ToolBarHorizontalExtensionButton,
                                             QStyle::SP_ToolBarVerticalExtensionButton};
  std::vector<QIcon> icons;
  // All icons are fetched and the map checked before the plain style is asked for its own, as that
  // may itself load a plugin.
  for (const QStyle::StandardPixmap picture : pictures) icons.push_back(style.standardIcon(picture));
  if (!pluginsBefore) {
    EXPECT_FALSE(ImagePluginMapped());
  }
  // A fresh style of the same name as the base, without the bundled icons in front of it, gives
  // the pictures to compare with.
  const std::unique_ptr<QStyle> plain(QStyleFactory::create(style.baseStyle()->name()));
  ASSERT_TRUE(plain);
  for (size_t i = 0; i < icons.size(); ++i) {
    ASSERT_FALSE(icons[i].isNull()) << i;
    const QIcon expected = plain->standardIcon(pictures[i]);
    EXPECT_EQ(icons[i].availableSizes(), expected.availableSizes()) << i;
    for (const int size : {8, 16, 32}) EXPECT_EQ(Picture(icons[i], size), Picture(expected, size)) << i << " at " << size;
  }
  // Asked again, the same icon: read once.
  EXPECT_EQ(style.standardIcon(QStyle::SP_DirOpenIcon).cacheKey(), icons[0].cacheKey());
  // What the style does not bundle stays the platform style's.
  EXPECT_FALSE(style.standardIcon(QStyle::SP_MessageBoxWarning).isNull());
}

}  // namespace
}  // namespace pictavo::qt
