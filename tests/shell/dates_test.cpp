/*
 * Exercises FormatDateTime, which expands brace tokens in a pattern against a date and time read
 * from a value text, along with the calendar helpers it rests on. Each table row gives a pattern,
 * a value and the expected text, and ExpectRows runs the rows under a FakeShell whose clock
 * supplies any date or time the value leaves out. A token either shows a field, moves the date
 * before later tokens show it, or emits a character code. Unknown tokens come out as their own
 * text.
 */
#include <gtest/gtest.h>


#include "shell/shell.h"
#include "tests/support/test_support.h"

using namespace shell;
using testing_support::FakeShell;

namespace {

// One case: the pattern with its brace tokens, the value to read the date from, and the exact text
// expected.
struct Row {
    std::string pattern, value, expected;
};

// One FakeShell lives for the whole table, so every row sees the same clock.
void ExpectRows(const std::vector<Row>& rows) {
    FakeShell fake;  // the clock reads 2008-03-14 09:05:07, a Friday
    for (const Row& row : rows)
        EXPECT_EQ(FormatDateTime(row.pattern, row.value), row.expected)
            << "pattern \"" << row.pattern << "\" value \"" << row.value << "\"";
}

const std::string Friday = "2008-03-14 09:05:07";

}  // namespace

TEST(FormatDateTime, HeaderPattern) {
    // {d} adds an ordinal suffix to the day, {mmmm} spells out the month, and {dddd} the weekday.
    ExpectRows({{"{dddd}, {d} of {mmmm} {YYYY}, {HH:MM:SS}", Friday, "Friday, 14th of March 2008, 09:05:07"}});
}

TEST(FormatDateTime, EveryShowingToken) {
    // {D#} counts Friday as 4 and Sunday as 6, so Monday is 0, and {D$} gives a letter, with U for
    // Sunday. {$$$} is the minute of the day in three hex digits: 9 x 60 + 5 = 545 = 0x221. {MS$}
    // fits (minute - 1) x 60 + (second - 1): 4 x 60 + 6 = 246 = 0xF6. {SEC$} is {SEC} in hex.
    // {dddd_} pads the weekday to nine characters, the length of Wednesday.
    ExpectRows({
        {"{D}", Friday, "14"},
        {"{d}", Friday, "14th"},
        {"{DD}", Friday, "14"},
        {"{DD/MM/YYYY}", Friday, "14/03/2008"},
        {"{DD/MM/YY}", Friday, "14/03/08"},
        {"{ddd}", Friday, "Fri"},
        {"{DDD}", Friday, "FRI"},
        {"{dddd}", Friday, "Friday"},
        {"{DDDD}", Friday, "FRIDAY"},
        {"[{dddd_}]", Friday, "[Friday   ]"},
        {"[{DDDD_}]", Friday, "[FRIDAY   ]"},
        {"[{dddd_}]", "2008-03-12", "[Wednesday]"},
        {"{D#}", Friday, "4"},
        {"{D$}", Friday, "F"},
        {"{D$}{D#}", "2008-03-16", "U6"},
        {"{H}", Friday, "9"},
        {"{HH}", Friday, "09"},
        {"{HH:MM:SS}", Friday, "09:05:07"},
        {"{HH:MM}", Friday, "09:05"},
        {"{HHMMSS}", Friday, "090507"},
        {"{HHMM}", Friday, "0905"},
        {"{M}", Friday, "3"},
        {"{MM}", Friday, "03"},
        {"{mmm}", Friday, "Mar"},
        {"{MMM}", Friday, "MAR"},
        {"{mmmm}", Friday, "March"},
        {"{MMMM}", Friday, "MARCH"},
        {"{MM-DD-YYYY}", Friday, "03-14-2008"},
        {"{MM/DD/YYYY}", Friday, "03/14/2008"},
        {"{MM-DD-YY}", Friday, "03-14-08"},
        {"{MM/DD/YY}", Friday, "03/14/08"},
        {"{MS$}", Friday, "F6"},
        {"{N}", Friday, "5"},
        {"{NN}", Friday, "05"},
        {"{S}", Friday, "7"},
        {"{SS}", Friday, "07"},
        {"{SEC}", Friday, "1205485507"},
        {"{SECS}", Friday, "1205485507"},
        {"{SEC$}", Friday, "47DA3FC3"},
        {"{YYYY}", Friday, "2008"},
        {"{YY}", Friday, "08"},
        {"{YYYY-MM-DD}", Friday, "2008-03-14"},
        {"{YY-MM-DD}", Friday, "08-03-14"},
        {"{YYYYMMDD}", Friday, "20080314"},
        {"{YMD$}", Friday, "BEB"},
        {"{$$$}", Friday, "221"},
        {"{$$$}", "2008-03-14 00:05", "005"},
    });
}

TEST(FormatDateTime, DaySuffixes) {
    // Days ending in 1, 2 or 3 take st, nd or rd, except 11 to 13, which take th like the rest.
    std::vector<Row> rows;
    const char* expected[] = {"1st",  "2nd",  "3rd",  "4th",  "11th", "12th",
                              "13th", "21st", "22nd", "23rd", "31st"};
    const char* days[] = {"01", "02", "03", "04", "11", "12", "13", "21", "22", "23", "31"};
    for (int i = 0; i < 11; ++i) rows.push_back({"{d}", std::string("2008-01-") + days[i], expected[i]});
    ExpectRows(rows);
}

TEST(FormatDateTime, CodesUnknownTokensAndLiteralText) {
    // {#n} emits the character with decimal code n and {$hh} the one with hex code hh. A code out
    // of range ({#300}, {&9}) or an unknown token comes out as its own text without braces, while
    // {&0} and {&8} emit nothing. A *count on a showing token is ignored, {} gives nothing, and an
    // unclosed brace is still read as a token.
    ExpectRows({
        {"{#65}", Friday, "A"},
        {"a{#13}b", Friday, "a\rb"},
        {"{$41}", Friday, "A"},
        {"{$7e}", Friday, "~"},
        {"{xyz}", Friday, "xyz"},
        {"{dd}", Friday, "dd"},
        {"{h}{m}", Friday, "hm"},
        {"Text, outside: braces!", Friday, "Text, outside: braces!"},
        {"[{&0}{&8}]", Friday, "[]"},
        {"{&9}", Friday, "&9"},
        {"{#300}", Friday, "#300"},
        {"{#}{$}{$G1}", Friday, "#$$G1"},
        {"{YYYY*5}", Friday, "2008"},
        {"{xyz*3}", Friday, "xyz"},
        {"{}", Friday, ""},
        {"a{YYYY", Friday, "a2008"},
        {"", Friday, ""},
    });
}

TEST(FormatDateTime, ValueLayouts) {
    // Accepted layouts are ISO with dashes, month first with dashes, day first with slashes,
    // compact YYYYMMDD, a time alone (HH:MM, HH:MM:SS or HHMM), and $ with minutes in hex, where
    // 0x366 = 870 minutes = 14:30. A time without seconds gets 00, and a date without a time takes
    // the clock's time. Text from a brace onward in the value is formatted ahead of the pattern,
    // as "03:04 x" shows. Hours, minutes and seconds wrap, so 25:61:62 gives 01:01:02.
    const std::string all = "{YYYY-MM-DD} {HH:MM:SS}";
    ExpectRows({
        {all, "2008-03-14 09:05:07", "2008-03-14 09:05:07"},
        {all, "03-14-2008 09:05", "2008-03-14 09:05:00"},
        {all, "12-25-2007", "2007-12-25 09:05:07"},
        {all, "14/03/2008 23:59:58", "2008-03-14 23:59:58"},
        {all, "20071225 18:30", "2007-12-25 18:30:00"},
        {all, "20071225", "2007-12-25 09:05:07"},  // no time: the clock's
        {all, "2007-12-25     07:15", "2007-12-25 07:15:00"},
        {all, "14:30", "2008-03-14 14:30:00"},
        {all, "14:30:45", "2008-03-14 14:30:45"},
        {all, "1430", "2008-03-14 14:30:00"},
        {all, "$366", "2008-03-14 14:30:00"},  // 870 minutes
        {all, "$V3", "2008-03-14 04:03:00"},   // "V" is F: 243 minutes
        {all, "$G5", "2008-03-14 00:05:00"},   // "G" is 0
        {all, "", "2008-03-14 09:05:07"},
        {" x", "2008-01-02 03:04{HH:MM}", "03:04 x"},
        {"", "2008-01-02{YYYY}", "2008"},
        {"-{YY}", "{HH}", "09-08"},  // nothing before the brace: the clock
        {all, "2008-03-14 25:61:62", "2008-03-14 01:01:02"},  // modulo 24, 60, 60
    });
}

TEST(FormatDateTime, OddValuesAreBroughtIntoRange) {
    // Month and day are clamped into range: month 13 becomes 12, day 40 becomes the month's last
    // day, and February 30 becomes 29 or 28 by the leap rule. A value with no usable date, such as
    // "x" or "12", keeps the clock's date, and the weekday follows the clamped date.
    const std::string all = "{YYYY-MM-DD} {dddd} {mmmm}";
    ExpectRows({
        {all, "2008-13-40", "2008-12-31 Wednesday December"},
        {all, "2008-02-30", "2008-02-29 Friday February"},
        {all, "2007-02-30", "2007-02-28 Wednesday February"},
        {all, "2008-00-00", "2008-01-01 Tuesday January"},  // month and day 0 count as the first
        {all, "hello", "0000-01-01 Saturday January"},
        {all, "x", "2008-03-14 Friday March"},
        {all, "12", "2008-03-14 Friday March"},
        {all, "2008-3", "2008-03-01 Saturday March"},
    });
}

TEST(FormatDateTime, TrueWeekdaysOutsideTheFormulaYears) {
    // Weekdays follow the Gregorian calendar across centuries, including 1900 and 2100, which are
    // not leap years, and back to year 1.
    ExpectRows({
        {"{dddd}", "1973-01-01", "Monday"},
        {"{dddd}", "1900-01-01", "Monday"},
        {"{dddd}", "2100-01-01", "Friday"},
        {"{dddd}", "1600-02-29", "Tuesday"},
        {"{dddd}", "2099-12-31", "Thursday"},
        {"{dddd}", "0001-01-01", "Monday"},
    });
}

TEST(FormatDateTime, MovingTokensCarryOverTheCalendar) {
    const std::string ymd = "{YYYY-MM-DD}";
    const std::string stamp = "{YYYY-MM-DD} {HH:MM:SS}";
    // Moving tokens change the date that later tokens show, carrying across month and year ends,
    // and *n repeats the move. {M+} and {Y+} clamp the day to the target month, so January 31 plus
    // one month is February 29, while a two-month step lands on March 31. {D=*n} moves forward to
    // weekday n (Monday 0), stays put if already there, and ignores n outside 0 to 6. {D+} with a
    // count of 0 or below does nothing.
    ExpectRows({
        {"{D+*1}" + ymd, "2008-02-28", "2008-02-29"},
        {"{D+}" + ymd, "2008-02-29", "2008-03-01"},
        {"{D+}" + ymd, "2008-12-31", "2009-01-01"},
        {"{D-}" + ymd, "2008-01-01", "2007-12-31"},
        {"{D-*14}" + ymd, "2008-03-14", "2008-02-29"},
        {"{M+}" + ymd, "2008-01-31", "2008-02-29"},
        {"{M+*2}" + ymd, "2008-01-31", "2008-03-31"},
        {"{M-}" + ymd, "2008-01-15", "2007-12-15"},
        {"{M+*25}" + ymd, "2008-12-15", "2011-01-15"},
        {"{Y+}" + ymd, "2008-02-29", "2009-02-28"},
        {"{Y+*4}" + ymd, "2008-02-29", "2012-02-29"},
        {"{Y-*8}" + ymd, "2008-03-14", "2000-03-14"},
        {"{D=*4}{dddd} " + ymd, "2008-03-14", "Friday 2008-03-14"},
        {"{D=*4}{dddd} " + ymd, "2008-03-15", "Friday 2008-03-21"},
        {"{D=*0}{dddd} " + ymd, "2008-03-14", "Monday 2008-03-17"},
        {"{D=*7}" + ymd, "2008-03-15", "2008-03-15"},
        {"{D=*-1}" + ymd, "2008-03-15", "2008-03-15"},
        {"{EASTER}" + ymd, "2008-07-01", "2008-03-23"},
        {"{EASTER}" + ymd, "2011-01-01", "2011-04-24"},
        {"{EASTER}" + ymd, "2000-01-01", "2000-04-23"},
        {"{EOM}" + ymd, "2008-02-10", "2008-02-29"},
        {"{BOM}" + ymd, "2008-02-10", "2008-02-01"},
        {"{H-*2}" + stamp, "2008-03-01 01:30", "2008-02-29 23:30:00"},
        {"{H+}" + stamp, "2008-12-31 23:30", "2009-01-01 00:30:00"},
        {"{N-}" + stamp, "2008-01-01 00:00", "2007-12-31 23:59:00"},
        {"{N+*90}" + stamp, "2008-03-14 23:00", "2008-03-15 00:30:00"},
        {"{S+*61}" + stamp, "2008-12-31 23:59:30", "2009-01-01 00:00:31"},
        {"{S-}" + stamp, "2008-03-01 00:00:00", "2008-02-29 23:59:59"},
        {"{D+*0}{D+*-3}" + ymd, "2008-03-14", "2008-03-14"},
        {"{D+}{dddd}, {d}", "2008-03-14", "Saturday, 15th"},
        {"{YYYY}{Y+}{YYYY}", "2008-03-14", "20082009"},
    });
}

TEST(FormatDateTime, HugeCountsAreArithmetic) {
    // Huge counts still give exact results: 99999999 days from 2008-03-14 reach year 275798, and a
    // year past the int32 range stops at 2147483647. In the last row, 2147483647 hours mod 24 is
    // 7, giving 07:00:00. The seconds add 11647 (3:14:07), making 10:14:07, the minutes add 127
    // (2:07), making 12:21:07, and the months leave the time alone.
    ExpectRows({
        {"{D+*99999999}{YYYY-MM-DD}", "2008-03-14", "275798-11-24"},
        {"{Y+*99999999999}{YYYY}", "2008-03-14", "2147483647"},
        {"{Y-*99999999}{YYYY}", "2012-03-14", "2008"},  // a negative year is the current year
        {"{D-*2147483647}{YYYY}", "2012-03-14", "2008"},
        {"{H+*2147483647}{S+*2147483647}{N+*2147483647}{M+*2147483647}{HH:MM:SS}", "2008-03-14 00:00:00",
         "12:21:07"},
    });
}

TEST(FormatDateTime, SecondsAndHexCounts) {
    // {SEC} counts seconds from 1970-01-01 00:00:00 and goes negative before it, and the hex forms
    // show 32-bit two's complement, so -1 is FFFFFFFF. {YMD$} fits ((year - 2000) x 12 + month -
    // 1) x 31 + day - 1: this is 0 on 2000-01-01, -1 the day before, and 98 x 31 + 13 = 3051 =
    // 0xBEB on the clock's date.
    ExpectRows({
        {"{SEC}", "1970-01-01 00:00:00", "0"},
        {"{SEC}", "1970-01-02 00:00:00", "86400"},
        {"{SEC}", "1969-12-31 23:59:59", "-1"},
        {"{SEC$}", "1969-12-31 23:59:59", "FFFFFFFF"},
        {"{MS$}", "2008-03-14 00:00:00", "FFFFFFC3"},  // (0 - 1) x 60 + (0 - 1)
        {"{YMD$}", "2000-01-01", "0"},
        {"{YMD$}", "1999-12-31", "FFFFFFFF"},
    });
}

TEST(FormatDateTime, SwatchBeats) {
    // The values fit beats of 86.4 seconds counted from an hour after the clock's midnight,
    // rounded to the nearest beat and shown as three digits modulo 1000. For example, 09:05:07
    // plus an hour is 36307 s, and 36307 / 86.4 = 420.2, so 420. Likewise 00:00 gives 3600 / 86.4
    // = 41.7, shown as 042.
    ExpectRows({
        {"{SWATCH}", "2008-03-14 09:05:07", "420"},
        {"{SWATCH}", "2008-03-14 23:00:00", "000"},  // midnight of the beat clock
        {"{SWATCH}", "2008-03-14 22:59:59", "000"},  // rounds up to the next beat day
        {"{SWATCH}", "2008-03-14 22:58:00", "999"},
        {"{SWATCH}", "2008-03-14 00:00:00", "042"},
    });
}

TEST(Calendar, LeapYearsAndMonthLengths) {
    // Months 0 and 13 both report 31 days. DaysBeforeMonth treats month 0 as January and anything
    // past 12 as December, so 99 gives 334 in a common year.
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2008));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2009));
    struct Lengths {
        int32_t month, year, days;
    };
    for (const Lengths& row : std::vector<Lengths>{{1, 2009, 31},
                                                   {2, 2009, 28},
                                                   {2, 2008, 29},
                                                   {2, 1900, 28},
                                                   {4, 2008, 30},
                                                   {7, 2008, 31},
                                                   {8, 2008, 31},
                                                   {9, 2008, 30},
                                                   {12, 2008, 31},
                                                   {0, 2008, 31},
                                                   {13, 2008, 31}})
        EXPECT_EQ(DaysInMonth(row.month, row.year), row.days) << row.month << " " << row.year;
    struct Before {
        bool leap;
        int32_t month, days;
    };
    for (const Before& row : std::vector<Before>{{false, 1, 0},
                                                 {true, 1, 0},
                                                 {true, 2, 31},
                                                 {false, 3, 59},
                                                 {true, 3, 60},
                                                 {false, 12, 334},
                                                 {true, 12, 335},
                                                 {false, 0, 0},
                                                 {false, 99, 334}})
        EXPECT_EQ(DaysBeforeMonth(row.leap, row.month), row.days) << row.leap << " " << row.month;
}

TEST(Calendar, SecondsSince1970) {
    // 1205485507 is the clock's time in seconds. 2038-01-19 03:14:08 gives 2147483648, one past
    // the int32 maximum, so the result is wider than int32.
    EXPECT_EQ(SecondsSince1970(1970, 1, 1, 0, 0, 0), 0);
    EXPECT_EQ(SecondsSince1970(1970, 1, 2, 0, 0, 0), 86400);
    EXPECT_EQ(SecondsSince1970(2008, 3, 14, 9, 5, 7), 1205485507);
    EXPECT_EQ(SecondsSince1970(2038, 1, 19, 3, 14, 8), 2147483648LL);
}
