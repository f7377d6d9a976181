// Date and time formatting: a template of literal text and braced tokens rendered from a
// date and time given as text (or read from the clock), and the calendar functions it uses.
//
// Tokens render parts of the working date and time ("{dddd}", "{YYYY-MM-DD}", "{HH:MM}")
// or move it before later tokens are rendered ("{D+*3}", "{EOM}", "{EASTER}").
//
// Moving tokens carry whole days arithmetically through a day number, so a count such as
// "{D+*99999999}" costs no more than "{D+}". Counts are 32-bit; the working year is held
// within the signed 32-bit range, and a move that would leave it stops at its end.
#include <cstdint>
#include <limits>

#include "shell/platform/platform.h"
#include "shell/shell.h"

namespace shell {

namespace {

const char* const MonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
const char* const WeekdayNames[7] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                     "Friday", "Saturday", "Sunday"};
const char* const WeekdayLetters = "MTWHFSU";

// The third name table ("{&0}" to "{&8}"): nine entries, all empty.
const int32_t ExtraNameCount = 9;

// The working date and time while a template is rendered. Wide fields, so that moves by
// large counts never overflow before they are brought back into range.
struct WorkingDate {
    int64_t year = 0, month = 1, day = 1;
    int64_t hour = 0, minute = 0, second = 0;
    // Derived fields, recomputed after every move.
    std::string suffix;
    std::string monthName;
    int32_t weekday = 0;  // 0 Monday .. 6 Sunday
    std::string weekdayName;
};

const int64_t YearMost = std::numeric_limits<int32_t>::max();
const int64_t YearLeast = std::numeric_limits<int32_t>::min();

// The remainder that is never negative, so that carries work backwards too.
int64_t FloorMod(int64_t a, int64_t b) {
    int64_t r = a % b;
    return r < 0 ? r + b : r;
}

int64_t FloorDiv(int64_t a, int64_t b) { return (a - FloorMod(a, b)) / b; }

bool LeapYear(int64_t year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

int64_t MonthLength(int64_t month, int64_t year) {
    static const char lengths[] = "303232332323";
    if (month < 1) month = 1;
    if (month > 12) month = 12;
    int64_t days = 28 + (lengths[month - 1] - '0');
    if (month == 2 && LeapYear(year)) days += 1;
    return days;
}

// Days from 1970-01-01 in the proleptic Gregorian calendar (month 1..12, day 1..31).
int64_t DayNumber(int64_t year, int64_t month, int64_t day) {
    int64_t y = month <= 2 ? year - 1 : year;
    int64_t era = FloorDiv(y, 400);
    int64_t yearOfEra = y - era * 400;
    int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void SetFromDayNumber(WorkingDate& date, int64_t number) {
    int64_t z = number + 719468;
    int64_t era = FloorDiv(z, 146097);
    int64_t dayOfEra = z - era * 146097;
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t shifted = (5 * dayOfYear + 2) / 153;
    date.day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    date.month = shifted < 10 ? shifted + 3 : shifted - 9;
    date.year = yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0);
}

void KeepYearInRange(WorkingDate& date) {
    if (date.year > YearMost) date.year = YearMost;
    if (date.year < YearLeast) date.year = YearLeast;
}

// ---------------------------------------------------------------------------------
// Moves. The date is in range when a move starts (the walk brings it there first).

void MoveDays(WorkingDate& date, int64_t days) {
    SetFromDayNumber(date, DayNumber(date.year, date.month, date.day) + days);
    KeepYearInRange(date);
}

// Seconds carry into minutes, minutes into hours, hours into days.
void MoveSeconds(WorkingDate& date, int64_t seconds) {
    int64_t total = (date.hour * 60 + date.minute) * 60 + date.second + seconds;
    int64_t secondOfDay = FloorMod(total, 86400);
    date.hour = secondOfDay / 3600;
    date.minute = secondOfDay / 60 % 60;
    date.second = secondOfDay % 60;
    MoveDays(date, FloorDiv(total, 86400));
}

// The day is lowered to the new month's length by the walk's range rule afterwards.
void MoveMonths(WorkingDate& date, int64_t months) {
    int64_t total = date.year * 12 + (date.month - 1) + months;
    date.year = FloorDiv(total, 12);
    date.month = FloorMod(total, 12) + 1;
    KeepYearInRange(date);
}

void MoveYears(WorkingDate& date, int64_t years) {
    date.year += years;
    KeepYearInRange(date);
}

void MoveToWeekday(WorkingDate& date, int64_t weekday) {
    if (weekday < 0 || weekday > 6) return;
    int64_t ahead = FloorMod(weekday - date.weekday, 7);
    MoveDays(date, ahead);
}

void MoveToEaster(WorkingDate& date) {
    int64_t y = date.year;
    int64_t d = 225 - 11 * FloorMod(y, 19);
    d = FloorMod(d - 21, 30) + 21;
    if (d > 48) d -= 1;
    int64_t q = d + 7 - FloorMod(FloorDiv(y, 4) + y + d + 1, 7);
    if (q <= 31) {
        date.month = 3;
        date.day = q;
    } else {
        date.month = 4;
        date.day = q - 31;
    }
}

// ---------------------------------------------------------------------------------
// Bringing the date into range and deriving the names.

std::string DaySuffix(int64_t day) {
    if (day == 1 || day == 21 || day == 31) return "st";
    if (day == 2 || day == 22) return "nd";
    if (day == 3 || day == 23) return "rd";
    return "th";
}

// A month or day of 0 (or below) counts as the first: "2008-00-00" is 1 January 2008.
void BringIntoRange(WorkingDate& date) {
    if (date.year < 0) date.year = platform::LocalDateTime().year;
    if (date.month < 1) date.month = 1;
    if (date.month > 12) date.month = 12;
    if (date.day < 1) date.day = 1;
    int64_t last = MonthLength(date.month, date.year);
    if (date.day > last) date.day = last;
    date.suffix = DaySuffix(date.day);
    date.monthName = MonthNames[date.month - 1];
    // The true weekday in every year: 1 January 1970 was a Thursday.
    date.weekday = static_cast<int32_t>(FloorMod(DayNumber(date.year, date.month, date.day) + 3, 7));
    date.weekdayName = WeekdayNames[date.weekday];
}

// ---------------------------------------------------------------------------------
// Rendering.

// Hexadecimal as a 32-bit machine word shows it: negative values in two's complement.
std::string HexOf(int64_t number) {
    if (number >= 0) return HexText(static_cast<uint64_t>(number));
    if (number >= std::numeric_limits<int32_t>::min())
        return HexText(static_cast<uint32_t>(static_cast<int32_t>(number)));
    return HexText(static_cast<uint64_t>(number));
}

std::string Two(int64_t number) { return ZeroPad(number, 2); }
std::string Four(int64_t number) { return ZeroPad(number, 4); }
std::string ShortYear(int64_t year) { return ZeroPad(FloorMod(year, 100), 2); }

std::string PadRight(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

int64_t Seconds(const WorkingDate& date) {
    return SecondsSince1970(static_cast<int32_t>(date.year), static_cast<int32_t>(date.month),
                            static_cast<int32_t>(date.day), static_cast<int32_t>(date.hour),
                            static_cast<int32_t>(date.minute), static_cast<int32_t>(date.second));
}

// Beats of 86.4 seconds counted from midnight one hour ahead of the working time (the
// beat clock's own midnight), rounded to the nearest beat; the last hour of the day
// starts the next beat day, so the value stays 000 to 999.
std::string SwatchBeats(const WorkingDate& date) {
    int64_t seconds = (FloorMod(date.hour + 1, 24) * 60 + date.minute) * 60 + date.second;
    int64_t beats = (seconds * 10 + 432) / 864;
    return ZeroPad(beats % 1000, 3);
}

bool AllDigits(const std::string& text, bool hexadecimal) {
    if (text.empty()) return false;
    for (char c : text) {
        bool digit = c >= '0' && c <= '9';
        if (hexadecimal) digit = digit || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (!digit) return false;
    }
    return true;
}

// "#65" and "$41" give one character; "&n" an entry of the (empty) third name table.
// Anything else in these shapes is not a token and is copied as text.
bool RenderCodeToken(const std::string& token, std::string& output) {
    std::string rest = token.substr(1);
    if (token[0] == '#' && AllDigits(rest, false) && Value(rest) <= 255) {
        output += static_cast<char>(static_cast<int>(Value(rest)));
        return true;
    }
    if (token[0] == '$' && AllDigits(rest, true) && HexValue(rest) <= 255) {
        output += static_cast<char>(HexValue(rest));
        return true;
    }
    if (token[0] == '&' && AllDigits(rest, false) && Value(rest) < ExtraNameCount) return true;
    return false;
}

// The tokens that show the date or time. Columns: the token, the text it gives.
struct ShowingToken {
    const char* token;
    std::string (*text)(const WorkingDate& w);
};

const ShowingToken ShowingTokens[] = {
    {"D", [](const WorkingDate& w) { return NumberText(w.day); }},
    {"d", [](const WorkingDate& w) { return NumberText(w.day) + w.suffix; }},
    {"DD", [](const WorkingDate& w) { return Two(w.day); }},
    {"DD/MM/YYYY", [](const WorkingDate& w) { return Two(w.day) + "/" + Two(w.month) + "/" + Four(w.year); }},
    {"DD/MM/YY", [](const WorkingDate& w) { return Two(w.day) + "/" + Two(w.month) + "/" + ShortYear(w.year); }},
    {"ddd", [](const WorkingDate& w) { return w.weekdayName.substr(0, 3); }},
    {"DDD", [](const WorkingDate& w) { return UpperCase(w.weekdayName.substr(0, 3)); }},
    {"dddd", [](const WorkingDate& w) { return w.weekdayName; }},
    {"DDDD", [](const WorkingDate& w) { return UpperCase(w.weekdayName); }},
    {"dddd_", [](const WorkingDate& w) { return PadRight(w.weekdayName, 9); }},
    {"DDDD_", [](const WorkingDate& w) { return UpperCase(PadRight(w.weekdayName, 9)); }},
    {"D#", [](const WorkingDate& w) { return NumberText(w.weekday); }},
    {"D$", [](const WorkingDate& w) { return std::string(1, WeekdayLetters[w.weekday]); }},
    {"H", [](const WorkingDate& w) { return NumberText(w.hour); }},
    {"HH", [](const WorkingDate& w) { return Two(w.hour); }},
    {"HH:MM:SS", [](const WorkingDate& w) { return Two(w.hour) + ":" + Two(w.minute) + ":" + Two(w.second); }},
    {"HH:MM", [](const WorkingDate& w) { return Two(w.hour) + ":" + Two(w.minute); }},
    {"HHMMSS", [](const WorkingDate& w) { return Two(w.hour) + Two(w.minute) + Two(w.second); }},
    {"HHMM", [](const WorkingDate& w) { return Two(w.hour) + Two(w.minute); }},
    {"M", [](const WorkingDate& w) { return NumberText(w.month); }},
    {"MM", [](const WorkingDate& w) { return Two(w.month); }},
    {"mmm", [](const WorkingDate& w) { return w.monthName.substr(0, 3); }},
    {"MMM", [](const WorkingDate& w) { return UpperCase(w.monthName.substr(0, 3)); }},
    {"mmmm", [](const WorkingDate& w) { return w.monthName; }},
    {"MMMM", [](const WorkingDate& w) { return UpperCase(w.monthName); }},
    {"MM-DD-YYYY", [](const WorkingDate& w) { return Two(w.month) + "-" + Two(w.day) + "-" + Four(w.year); }},
    {"MM/DD/YYYY", [](const WorkingDate& w) { return Two(w.month) + "/" + Two(w.day) + "/" + Four(w.year); }},
    {"MM-DD-YY", [](const WorkingDate& w) { return Two(w.month) + "-" + Two(w.day) + "-" + ShortYear(w.year); }},
    {"MM/DD/YY", [](const WorkingDate& w) { return Two(w.month) + "/" + Two(w.day) + "/" + ShortYear(w.year); }},
    {"MS$", [](const WorkingDate& w) { return HexOf((w.minute - 1) * 60 + (w.second - 1)); }},
    {"N", [](const WorkingDate& w) { return NumberText(w.minute); }},
    {"NN", [](const WorkingDate& w) { return Two(w.minute); }},
    {"S", [](const WorkingDate& w) { return NumberText(w.second); }},
    {"SS", [](const WorkingDate& w) { return Two(w.second); }},
    {"SEC", [](const WorkingDate& w) { return NumberText(Seconds(w)); }},
    {"SECS", [](const WorkingDate& w) { return NumberText(Seconds(w)); }},
    {"SEC$", [](const WorkingDate& w) { return HexOf(Seconds(w)); }},
    {"SWATCH", [](const WorkingDate& w) { return SwatchBeats(w); }},
    {"YYYY", [](const WorkingDate& w) { return Four(w.year); }},
    {"YY", [](const WorkingDate& w) { return ShortYear(w.year); }},
    {"YYYY-MM-DD", [](const WorkingDate& w) { return Four(w.year) + "-" + Two(w.month) + "-" + Two(w.day); }},
    {"YY-MM-DD", [](const WorkingDate& w) { return ShortYear(w.year) + "-" + Two(w.month) + "-" + Two(w.day); }},
    {"YYYYMMDD", [](const WorkingDate& w) { return Four(w.year) + Two(w.month) + Two(w.day); }},
    {"YMD$", [](const WorkingDate& w) { return HexOf(w.year * 372 + w.month * 31 + w.day - 744032); }},
    {"$$$", [](const WorkingDate& w) { return HexText(static_cast<uint64_t>(w.hour * 60 + w.minute), 3); }},
};

// The tokens that move the date or time before the tokens after them are rendered.
// Columns: the token, the move for its count (a count of 0 or below moves nothing, except
// for "D=", whose count is a weekday).
struct MovingToken {
    const char* token;
    void (*move)(WorkingDate& date, int64_t count);
};

int64_t Steps(int64_t count) { return count > 0 ? count : 0; }

const MovingToken MovingTokens[] = {
    {"D-", [](WorkingDate& date, int64_t count) { MoveDays(date, -Steps(count)); }},
    {"D+", [](WorkingDate& date, int64_t count) { MoveDays(date, Steps(count)); }},
    {"D=", [](WorkingDate& date, int64_t count) { MoveToWeekday(date, count); }},
    {"H-", [](WorkingDate& date, int64_t count) { MoveSeconds(date, -Steps(count) * 3600); }},
    {"H+", [](WorkingDate& date, int64_t count) { MoveSeconds(date, Steps(count) * 3600); }},
    {"N-", [](WorkingDate& date, int64_t count) { MoveSeconds(date, -Steps(count) * 60); }},
    {"N+", [](WorkingDate& date, int64_t count) { MoveSeconds(date, Steps(count) * 60); }},
    {"S-", [](WorkingDate& date, int64_t count) { MoveSeconds(date, -Steps(count)); }},
    {"S+", [](WorkingDate& date, int64_t count) { MoveSeconds(date, Steps(count)); }},
    {"M-", [](WorkingDate& date, int64_t count) { MoveMonths(date, -Steps(count)); }},
    {"M+", [](WorkingDate& date, int64_t count) { MoveMonths(date, Steps(count)); }},
    {"Y-", [](WorkingDate& date, int64_t count) { MoveYears(date, -Steps(count)); }},
    {"Y+", [](WorkingDate& date, int64_t count) { MoveYears(date, Steps(count)); }},
    {"EOM", [](WorkingDate& date, int64_t) { date.day = MonthLength(date.month, date.year); }},
    {"BOM", [](WorkingDate& date, int64_t) { date.day = 1; }},
    {"EASTER", [](WorkingDate& date, int64_t) { MoveToEaster(date); }},
};

// Renders a token that shows the date or time; false when it is no such token.
bool RenderShowingToken(const std::string& token, const WorkingDate& date, std::string& output) {
    for (const ShowingToken& row : ShowingTokens) {
        if (token != row.token) continue;
        output += row.text(date);
        return true;
    }
    return false;
}

// Applies a token that moves the date or time; false when it is no such token.
bool ApplyMovingToken(const std::string& token, int64_t count, WorkingDate& date) {
    for (const MovingToken& row : MovingTokens) {
        if (token != row.token) continue;
        row.move(date, count);
        return true;
    }
    return false;
}

// The template walk: literal text copied, each "{token}" or "{token*count}" rendered.
std::string WalkTemplate(const std::string& pattern, WorkingDate date) {
    std::string output;
    bool moved = true;
    size_t i = 0;
    while (i < pattern.size()) {
        if (moved) {
            BringIntoRange(date);
            moved = false;
        }
        if (pattern[i] != '{') {
            output += pattern[i++];
            continue;
        }
        size_t close = pattern.find('}', i + 1);
        size_t end = close == std::string::npos ? pattern.size() : close;
        std::string token = pattern.substr(i + 1, end - i - 1);
        i = close == std::string::npos ? pattern.size() : close + 1;
        int64_t count = 1;
        size_t star = token.find('*');
        if (star != std::string::npos) {
            count = RoundedValue(token.substr(star + 1));
            token = token.substr(0, star);
        }
        if (token.empty()) continue;
        if (ApplyMovingToken(token, count, date)) {
            moved = true;
            continue;
        }
        if (RenderShowingToken(token, date, output)) continue;
        if (RenderCodeToken(token, output)) continue;
        output += token;
    }
    return output;
}

// ---------------------------------------------------------------------------------
// Reading the value.

// The clock, read until two readings in a row agree (at most a few times).
platform::DateTime SteadyClock() {
    platform::DateTime now = platform::LocalDateTime();
    for (int tries = 0; tries < 5; ++tries) {
        platform::DateTime again = platform::LocalDateTime();
        bool same = again.year == now.year && again.month == now.month && again.day == now.day &&
                    again.hour == now.hour && again.minute == now.minute && again.second == now.second;
        now = again;
        if (same) break;
    }
    return now;
}

// The leading number of a piece of the value; pieces missing from a short value read as 0.
int64_t NumberAt(const std::string& text, size_t start, size_t length) {
    if (start >= text.size()) return 0;
    double value = Value(text.substr(start, length));
    if (value > 2e9) return 2000000000;
    if (value < -2e9) return -2000000000;
    return static_cast<int64_t>(value);
}

// A date in the month-day-year layout, followed by a space.
std::string DateAsValue(const platform::DateTime& today) {
    return ZeroPad(today.month, 2) + "-" + ZeroPad(today.day, 2) + "-" + ZeroPad(today.year, 4) + " ";
}

// A value of more than four characters: a date in one of four layouts, then optionally
// spaces and a time.
std::string FormatDatedValue(const std::string& pattern, const std::string& value) {
    WorkingDate date;
    size_t dateLength = 10;
    auto at = [&value](size_t position) { return position < value.size() ? value[position] : '\0'; };
    if (at(2) == '-') {
        date.month = NumberAt(value, 0, 2);
        date.day = NumberAt(value, 3, std::string::npos);
        date.year = NumberAt(value, 6, 4);
    } else if (at(4) == '-') {
        date.year = NumberAt(value, 0, 4);
        date.month = NumberAt(value, 5, 2);
        date.day = NumberAt(value, 8, 2);
    } else if (at(2) == '/') {
        date.day = NumberAt(value, 0, 2);
        date.month = NumberAt(value, 3, 2);
        date.year = NumberAt(value, 6, 4);
    } else {
        date.year = NumberAt(value, 0, 4);
        date.month = NumberAt(value, 4, 2);
        date.day = NumberAt(value, 6, 2);
        dateLength = 8;
    }
    std::string time = dateLength < value.size() ? TrimLeft(value.substr(dateLength)) : "";
    if (time.empty()) {
        platform::DateTime now = SteadyClock();
        date.hour = now.hour;
        date.minute = now.minute;
        date.second = now.second;
    } else {
        time += ":00";
        date.hour = FloorMod(NumberAt(time, 0, 2), 24);
        date.minute = FloorMod(NumberAt(time, 3, 2), 60);
        date.second = FloorMod(NumberAt(time, 6, 2), 60);
    }
    return WalkTemplate(pattern, date);
}

// "$" and hexadecimal minutes of the day; a first digit "G" to "V" stands for 0 to F.
std::string MinutesAsHhmm(const std::string& digits) {
    std::string hex = digits;
    if (!hex.empty()) {
        char first = hex[0];
        if (first >= 'G' && first <= 'V') hex[0] = "0123456789ABCDEF"[first - 'G'];
        if (first >= 'g' && first <= 'v') hex[0] = "0123456789ABCDEF"[first - 'g'];
    }
    int64_t minutes = HexValue(hex);
    return ZeroPad(minutes / 60, 2) + ZeroPad(minutes % 60, 2);
}

}  // namespace

std::string FormatDateTime(const std::string& pattern, const std::string& value) {
    std::string text = value;
    std::string fullPattern = pattern;
    size_t brace = text.find('{');
    if (brace != std::string::npos) {
        fullPattern = text.substr(brace) + pattern;
        text = text.substr(0, brace);
    }
    if (text.empty()) {
        platform::DateTime now = SteadyClock();
        return FormatDatedValue(fullPattern, DateAsValue(now) + ZeroPad(now.hour, 2) + ":" +
                                                 ZeroPad(now.minute, 2) + ":" + ZeroPad(now.second, 2));
    }
    if (text.size() >= 3 && text[2] == ':') return FormatDatedValue(fullPattern, DateAsValue(SteadyClock()) + text);
    if (text.size() > 4) return FormatDatedValue(fullPattern, text);
    std::string hhmm = text[0] == '$' ? MinutesAsHhmm(text.substr(1)) : text;
    std::string first = hhmm.substr(0, 2);
    std::string last = hhmm.size() >= 2 ? hhmm.substr(hhmm.size() - 2) : hhmm;
    return FormatDatedValue(fullPattern, DateAsValue(SteadyClock()) + first + ":" + last);
}

bool IsLeapYear(int32_t year) { return LeapYear(year); }

int32_t DaysInMonth(int32_t month, int32_t year) { return static_cast<int32_t>(MonthLength(month, year)); }

// Months outside 1 to 12 are taken as the nearest month.
int32_t DaysBeforeMonth(bool leap, int32_t month) {
    static const char corrections[] = "003344555667";
    if (month < 1) month = 1;
    if (month > 12) month = 12;
    int32_t days = 31 * (month - 1) - (corrections[month - 1] - '0');
    if (leap && month > 2) days += 1;
    return days;
}

// Days counted with the year starting in March, so February's length falls at the end.
int64_t SecondsSince1970(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                         int32_t second) {
    int64_t y = year, m = month;
    if (m <= 2) {
        y -= 1;
        m += 10;
    } else {
        m -= 2;
    }
    int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + (367 * m) / 12 + day - 719499;
    return ((days * 24 + hour) * 60 + minute) * 60 + second;
}

}  // namespace shell
