/*
 * Checks that withoutPadding strips only trailing spaces. Tabs, no-break spaces and leading blanks
 * stay, and empty or all-blank text becomes empty.
 */
#include "platform/text/Padding.h"

#include <QString>
#include <gtest/gtest.h>

TEST(Padding, OnlyTrailingBlanksAreRemoved) {
    const struct {
        const char16_t* texto;
        const char16_t* esperado;
    } casos[] = {
        {u"", u""},
        {u"   ", u""},
        {u"1.1.1 ", u"1.1.1"},
        {u"  a b  ", u"  a b"},
        {u"a\t", u"a\t"},
        {u"a \u00A0", u"a \u00A0"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(platform::withoutPadding(QStringView(c.texto)), QStringView(c.esperado))
            << QStringView(c.texto).toString().toStdString();
}
