// SPDX-License-Identifier: MIT
// Reading the names of installed bitmap fonts.
#include <gtest/gtest.h>

#include "platform/devfonts/xlfd.h"

namespace {

// Feeds fixed strings to pm::ParseXlfd and pm::ParseFontsDir, so no installed font is needed.
// ParseXlfd splits one name into its fourteen dash-separated fields, lowers the case of letters,
// and gives a result that tests false when the name is malformed. ParseFontsDir reads a whole
// directory listing and yields a file and a parsed name for each usable line.
TEST(RegistryXlfd, ParsesEveryField) {
  const auto name =
      pm::ParseXlfd("-B&H-Lucida-Medium-R-Normal-Sans-14-100-100-100-P-80-ISO10646-1");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->foundry, "b&h");
  EXPECT_EQ(name->family, "lucida");
  EXPECT_EQ(name->weight, "medium");
  EXPECT_EQ(name->slant, "r");
  EXPECT_EQ(name->setWidth, "normal");
  EXPECT_EQ(name->addStyle, "sans");
  EXPECT_EQ(name->pixelSize, 14);
  EXPECT_EQ(name->pointSize, 100);
  EXPECT_EQ(name->resolutionX, 100);
  EXPECT_EQ(name->resolutionY, 100);
  EXPECT_EQ(name->spacing, 'p');
  EXPECT_EQ(name->averageWidth, 80);
  EXPECT_EQ(name->charsetRegistry, "iso10646");
  EXPECT_EQ(name->charsetEncoding, "1");
}

TEST(RegistryXlfd, RejectsMalformedNames) {
  // The oversized resolutions follow the same pattern as the point size: 65636 - 65536 = 100,
  // which would look like a real resolution after narrowing to 16 bits.
  const char* const bad[] = {
      "",
      "adobe-helvetica-medium-r-normal--14-100-100-100-p-76-iso8859-1",     // no leading dash
      "-adobe-helvetica-medium-r-normal--14-100-100-100-p-76-iso8859",      // 13 fields
      "-adobe-helvetica-medium-r-normal--14-100-100-100-p-76-iso8859-1-x",  // 15 fields
      "-adobe-helvetica-medium-r-normal--x4-100-100-100-p-76-iso8859-1",    // pixel size
      "-adobe-helvetica-medium-r-normal--14-100-100-100-pm-76-iso8859-1",   // spacing
      "-adobe-helvetica-medium-r-normal--14--100-100-100-p-76-iso8859-1",   // negative
      // Numbers the 16-bit fields of a metrics record cannot hold: 65656
      // decipoints would pass for 12 points once narrowed.
      "-adobe-helvetica-medium-r-normal--17-65656-100-100-p-88-iso8859-1",
      "-adobe-helvetica-medium-r-normal--2147483647-120-100-100-p-88-iso8859-1",
      "-adobe-helvetica-medium-r-normal--17-120-65636-100-p-88-iso8859-1",
      "-adobe-helvetica-medium-r-normal--17-120-100-65636-p-88-iso8859-1",
      "-adobe-helvetica-medium-r-normal--17-120-100-100-p-2147483647-iso8859-1",
  };
  for (const char* name : bad) EXPECT_FALSE(pm::ParseXlfd(name)) << name;
  // The largest number that fits is still read.
  const auto largest =
      pm::ParseXlfd("-adobe-helvetica-medium-r-normal--32767-32767-32767-32767-p-32767-iso8859-1");
  // 32767 is the top of a signed 16-bit field, so the limit itself must be accepted.
  ASSERT_TRUE(largest);
  EXPECT_EQ(largest->pixelSize, 32767);
  EXPECT_EQ(largest->averageWidth, 32767);
}

TEST(RegistryXlfd, FontsDirSkipsCountAndBadLinesAndKeepsSpacesInNames) {
  // Mixes a space and a tab as separators, and LF and CRLF as line ends. The count of 3 matches
  // neither the four lines after it nor the two good ones.
  const char text[] =
      "3\n"
      "ncenR10.pcf.gz -adobe-new century schoolbook-medium-r-normal--14-100-100-100-p-82-iso10646-1\n"
      "garbage\n"
      "helvR12.pcf.gz\t-adobe-helvetica-medium-r-normal--17-120-100-100-p-88-iso10646-1\r\n"
      "bad.pcf.gz -not-an-xlfd\n";
  const auto entries = pm::ParseFontsDir(text);
  // A bad line is dropped without ending the read: the Helvetica entry comes after the garbage and
  // must still be found. The assertion also guards the indexing below.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].file, "ncenR10.pcf.gz");
  // Only the first blank separates file from name; later ones belong to the family.
  EXPECT_EQ(entries[0].name.family, "new century schoolbook");
  EXPECT_EQ(entries[1].file, "helvR12.pcf.gz");
  EXPECT_EQ(entries[1].name.pixelSize, 17);
  // The encoding is the last field on a CRLF line, so a carriage return left in place would show
  // up here.
  EXPECT_EQ(entries[1].name.charsetEncoding, "1");
}

}  // namespace
