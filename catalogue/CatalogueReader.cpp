/*
 * Reads a song catalogue, a JSON object with an "m_Data" array, from text that arrives in pieces,
 * and returns its songs. Parser pulls one chunk at a time and walks the text in a single pass,
 * writing strings straight into the song at the end of its list instead of building a document. A
 * song whose members all have the expected kinds is finished in place; any other is rebuilt as a
 * small Json object for ReadSong, which logs what is unusable and decides whether the song stays.
 * A fault in the text itself is thrown as Failure and ends the whole read, while a bad song costs
 * only itself.
 */
#include "catalogue/CatalogueReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "chart/JsonHelper.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/Log.h"
#include "platform/core/Sha256.h"
#include "platform/core/Utf8.h"

namespace bf {

std::string CatalogueReader::Quoted(std::string_view text) {
    return Json(std::string(text)).dump(-1, ' ', true, Json::error_handler_t::replace);
}

namespace {

// ---- the lenient reading of one song, member by member

void CheckDigest(Song& song) {
    // An empty digest counts as none given, so it passes without a log line. A malformed one is
    // logged below and cleared, which leaves the song in the same state.
    if (song.sha256.empty()) return;
    if (!Sha256::IsHexDigest(song.sha256)) {
        Log::Info("Song " + CatalogueReader::Quoted(song.key) +
                  ": \"sha256\" is no SHA-256 digest; the audio is not checked");
        song.sha256.clear();
    }
    // Two spellings of one digest that differ only in case end up as the same text. The cast to
    // unsigned char is needed because tolower is undefined for negative char values.
    std::ranges::transform(song.sha256, song.sha256.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
}

// One song read on its own so that one bad entry never costs the others: an unusable required member (key,
// sound, asset, the two file versions) leaves the song out, an optional one of the wrong kind takes its
// default. Either is logged with the song it belongs to.
std::optional<Song> ReadSong(const Json& element, std::size_t index) {
    Song song;
    try {
        // The key is read before anything else because all later messages name the song by it;
        // until it is known, only the index can say which entry is meant.
        JsonHelper::Read(element, "key", song.key);
    } catch (const JsonError& e) {
        Log::Info("Song skipped, m_Data[" + std::to_string(index) + "]: " + e.what());
        return std::nullopt;
    }
    if (!Song::IsValidKey(song.key)) {
        Log::Info("Song skipped, unusable key: " + CatalogueReader::Quoted(song.key));
        return std::nullopt;
    }
    const std::string name = CatalogueReader::Quoted(song.key);
    const auto required = [&](std::string_view member, auto& field) {
        try {
            JsonHelper::Read(element, member, field);
            return true;
        } catch (const JsonError& e) {
            Log::Info("Song " + name + " skipped: " + e.what());
            return false;
        }
    };
    // The || chain stops at the first member that fails, so a skipped song logs one reason even
    // when several required members are bad.
    if (!required("sound", song.sound) || !required("asset", song.asset) ||
        !required("versionJson", song.versionJson) || !required("versionSound", song.versionSound)) {
        return std::nullopt;
    }
    const auto optional = [&](std::string_view member, auto& field) {
        try {
            JsonHelper::Read(element, member, field);
        } catch (const JsonError& e) {
            Log::Info("Song " + name + ": " + e.what() + "; its default is used");
        }
    };
    optional("name", song.name);
    optional("author", song.author);
    optional("versionSong", song.versionSong);
    optional("youtube", song.youtube);
    optional("facebook", song.facebook);
    optional("soundCloud", song.soundCloud);
    optional("twitter", song.twitter);
    optional("icon", song.icon);
    optional("sha256", song.sha256);
    CheckDigest(song);
    for (const auto& [member, mode] : {std::pair<std::string_view, ModeInfo*>{"normalMode", &song.normalMode},
                                       {"mediumMode", &song.mediumMode},
                                       {"hardMode", &song.hardMode},
                                       {"endlessMode", &song.endlessMode}}) {
        const auto it = element.find(member);
        if (it == element.end()) continue;
        if (!it->is_object()) {
            Log::Info("Song " + name + ": \"" + std::string(member) +
                      "\": expected an object; its default is used");
            continue;
        }
        const std::string context = std::string(member) + ".";
        // Each inner member has its own try, so a bad price does not cost the mode its isViewAds.
        try {
            JsonHelper::Read(*it, "isViewAds", mode->isViewAds);
        } catch (const JsonError& e) {
            Log::Info("Song " + name + ": " + context + e.what() + "; its default is used");
        }
        try {
            JsonHelper::Read(*it, "price", mode->price);
        } catch (const JsonError& e) {
            Log::Info("Song " + name + ": " + context + e.what() + "; its default is used");
        }
    }
    return song;
}

// ---- the text

struct Failure {
    std::string why;
    bool syntax = true;  // not JSON at all, rather than JSON that is no catalogue
};

// One member's value as it was read. Strings go straight into the song being built; a value of a kind
// nobody reads (an object or array in a scalar member) is only passed over, its kind kept for the log.
struct Value {
    enum class Kind : std::uint8_t { Absent, String, Bool, Null, Int, UInt, Float, Object, Array };
    Kind kind = Kind::Absent;
    bool boolean = false;
    // Number fills this only for text with a leading minus: -5 is Int, while 5 is UInt and goes to
    // unsignedInteger. Code that wants an integer has to look at both kinds.
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    double number = 0;

    // The value as a parsed document would hold it. Only strings bound for a text member keep their text:
    // what the readers say of any other value depends on its kind alone.
    Json ToJson(const std::string& text) const {
        switch (kind) {
            case Kind::String:
                return Json(text);
            case Kind::Bool:
                return Json(boolean);
            case Kind::Int:
                return Json(integer);
            case Kind::UInt:
                return Json(unsignedInteger);
            case Kind::Float:
                return Json(number);
            case Kind::Object:
                return Json::object();
            case Kind::Array:
                return Json::array();
            case Kind::Absent:
            case Kind::Null:
                break;
        }
        return Json(nullptr);
    }
    // An int field takes it as it is.
    bool FitsInt() const {
        // With a 32-bit int, 2147483647 fits and 2147483648 does not. 1.0 does not fit either, as
        // Number makes it a Float. Absent counts as fitting because Int() then gives 0.
        return kind == Kind::Absent || (kind == Kind::Int && std::in_range<int>(integer)) ||
               (kind == Kind::UInt && std::in_range<int>(unsignedInteger));
    }
    int Int() const {
        // The casts rely on FitsInt having been true; SongElement checks that for the versions
        // and, through Plain, for the prices before it calls this.
        if (kind == Kind::Int) return static_cast<int>(integer);
        if (kind == Kind::UInt) return static_cast<int>(unsignedInteger);
        return 0;
    }
};

struct ModeValue {
    Value self;  // kind Object when it is one
    Value isViewAds;
    Value price;

    // True when Into can take the mode without loss or complaint. Anything else, such as a price
    // given as a string, sends the whole song through ReadSong.
    bool Plain() const {
        return self.kind == Value::Kind::Absent ||
               (self.kind == Value::Kind::Object &&
                (isViewAds.kind == Value::Kind::Absent || isViewAds.kind == Value::Kind::Bool) &&
                price.FitsInt());
    }
    void Into(ModeInfo& mode) const {
        mode = {};
        if (self.kind != Value::Kind::Object) return;
        mode.isViewAds = isViewAds.kind == Value::Kind::Bool && isViewAds.boolean;
        mode.price = price.Int();
    }
    Json ToJson(std::string& scratch) const {
        if (self.kind != Value::Kind::Object) return self.ToJson(scratch);
        // Only members that appeared are added, so ReadSong can still tell a missing member from
        // one of the wrong kind.
        Json object = Json::object();
        if (isViewAds.kind != Value::Kind::Absent) object["isViewAds"] = isViewAds.ToJson(scratch);
        if (price.kind != Value::Kind::Absent) object["price"] = price.ToJson(scratch);
        return object;
    }
};

// The members a song reads, in the order the content tool writes them.
enum class Member : std::uint8_t {
    // The order must match kMembers, since Find casts an index in that table to a Member. The
    // modes must also stay together after the scalar members, because SongElement tests m >=
    // NormalMode and subtracts it to index the modes: HardMode is 16 - 14 = 2.
    Name,
    Key,
    Author,
    Sound,
    VersionSong,
    VersionJson,
    VersionSound,
    Sha256,
    Asset,
    Youtube,
    Facebook,
    SoundCloud,
    Twitter,
    Icon,
    NormalMode,
    MediumMode,
    HardMode,
    EndlessMode,
    Other
};
constexpr std::array<std::string_view, 18> kMembers = {
    "name",         "key",    "author",     "sound",      "versionSong", "versionJson",
    "versionSound", "sha256", "asset",      "youtube",    "facebook",    "soundCloud",
    "twitter",      "icon",   "normalMode", "mediumMode", "hardMode",    "endlessMode"};
constexpr std::size_t kStrings = 14;  // up to Icon, counting the three versions as slots too
constexpr std::size_t kModes = 4;

// These three sit among the string slots but hold integers, so the check for a plain song tests
// them with FitsInt instead of asking for a string.
bool IsVersion(Member m) {
    return m == Member::VersionSong || m == Member::VersionJson || m == Member::VersionSound;
}

// Recursive-descent reader over the current chunk, m_p to m_end. Tokens may be split anywhere
// between chunks, so text that must be contiguous is gathered in a string member first. m_key is
// shared by all nesting levels: a callback has to use it before it reads an inner object, which
// overwrites it.
class Parser {
  public:
    Parser(const CatalogueReader::Chunks& next, std::size_t reserve, const CatalogueReader::Keep& keep)
        : m_next(next), m_keep(keep) {
        songs.reserve(reserve);
    }

    std::vector<Song> songs;

    // Throws Failure when the text is unusable. An object without "m_Data" is no failure and
    // leaves songs empty. The text after the array is still read to its end, so a fault there
    // fails the read even though the songs were already built.
    void Document() {
        if (Has() && static_cast<unsigned char>(*m_p) == 0xEF) {
            ++m_p;
            if (Byte() != 0xBB || Byte() != 0xBF) Syntax("incomplete byte order mark");
        }
        SkipSpace();
        const char first = Peek();
        if (first != '{') {
            // Reading the value first tells broken text from valid JSON of the wrong shape: hello
            // fails as a syntax error at byte 0, while 12 is read through and then reported as no
            // catalogue.
            if (first != '[') SkipValue(1);
            NotCatalogue("expected an object with an \"m_Data\" member");
        }
        ++m_p;
        Members(1, [this] {
            if (m_key == "m_Data") {
                if (Peek() != '[') NotCatalogue("\"m_Data\" is not an array");
                Data();
            } else {
                SkipValue(2);
            }
        });
        SkipSpace();
        if (Has()) Syntax("expected the end of the text");
    }

  private:
    // ---- bytes

    bool Has() { return m_p != m_end || Refill(); }
    // Call only when the current chunk is used up, as m_p is replaced. The old chunk's view is not
    // touched after m_next is called, so the source may reuse its buffer. An empty chunk means the
    // end; m_ended then keeps m_next from being called again.
    bool Refill() {
        if (m_ended) return false;
        m_offset += static_cast<std::size_t>(m_end - m_begin);
        const std::string_view chunk = m_next();
        if (chunk.empty()) {
            m_ended = true;
            m_begin = m_p = m_end = nullptr;
            return false;
        }
        m_begin = m_p = chunk.data();
        m_end = chunk.data() + chunk.size();
        return true;
    }
    // Looks at the next byte without taking it, fetching a chunk if needed. Use it where the text
    // must go on; where it may rightly end, as after a top-level number, test Has() first.
    char Peek() {
        if (!Has()) Syntax("unexpected end of the text");
        return *m_p;
    }
    unsigned char Byte() {
        const auto c = static_cast<unsigned char>(Peek());
        ++m_p;
        return c;
    }
    void Expect(char c) {
        if (Peek() != c) Syntax(std::string("expected '") + c + "'");
        ++m_p;
    }
    void SkipSpace() {
        do {
            while (m_p != m_end) {
                const char c = *m_p;
                if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
                ++m_p;
            }
        } while (Refill());
    }

    [[noreturn]] void Syntax(std::string why) {
        // Counts from 0 to the next unread byte. At the end of the text the pointers are null and
        // add 0, so after chunks of 100 and 50 bytes the position is 150.
        const std::size_t at = m_offset + static_cast<std::size_t>(m_p - m_begin);
        throw Failure{"not valid JSON: " + why + " at byte " + std::to_string(at)};
    }
    [[noreturn]] static void NotCatalogue(std::string why) { throw Failure{std::move(why), false}; }
    // Checked on entry to each object and array, before its contents are read, so the limit also
    // bounds the recursion of SkipValue. The outermost object is level 1.
    static void Open(int level) {
        if (level > kMaxJsonDepth)
            NotCatalogue("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }

    // ---- values

    // The members of the object whose '{' was just read; `member` reads each value, its name in m_key.
    template <class F>
    void Members(int level, F&& member) {
        Open(level);
        SkipSpace();
        if (Peek() == '}') {
            ++m_p;
            return;
        }
        // A comma leads back to Expect('"'), so a trailing comma as in {"a":1,} is an error. The
        // callback must consume exactly one value, or the check for a comma or brace looks at the
        // wrong byte.
        for (;;) {
            SkipSpace();
            Expect('"');
            String(m_key);
            SkipSpace();
            Expect(':');
            SkipSpace();
            member();
            SkipSpace();
            if (Peek() == ',') {
                ++m_p;
                continue;
            }
            Expect('}');
            return;
        }
    }

    // The array counterpart of Members, called once '[' has been taken. After a comma the callback
    // must find a value, so [1,] fails when Number meets the bracket.
    template <class F>
    void Elements(int level, F&& element) {
        Open(level);
        SkipSpace();
        if (Peek() == ']') {
            ++m_p;
            return;
        }
        for (;;) {
            SkipSpace();
            element();
            SkipSpace();
            if (Peek() == ',') {
                ++m_p;
                continue;
            }
            Expect(']');
            return;
        }
    }

    // Passes over one value while still checking its syntax in full, so unread members must be
    // valid JSON too. level is the depth this value would have if it is a container.
    void SkipValue(int level) {
        switch (Peek()) {
            case '{':
                ++m_p;
                Members(level, [this, level] { SkipValue(level + 1); });
                return;
            case '[':
                ++m_p;
                Elements(level, [this, level] { SkipValue(level + 1); });
                return;
            default: {
                Value ignored;
                Scalar(ignored, m_scratch);
            }
        }
    }

    // A value that is no container (a container is passed over and only its kind kept).
    void Read(Value& value, std::string& text, int level) {
        // The first byte is kept because SkipValue moves past it, and it decides afterwards
        // between Object and Array. For a container, text is left as it was.
        const char c = Peek();
        if (c == '{' || c == '[') {
            SkipValue(level);
            value.kind = c == '{' ? Value::Kind::Object : Value::Kind::Array;
            return;
        }
        Scalar(value, text);
    }

    void Scalar(Value& value, std::string& text) {
        switch (Peek()) {
            case '"':
                ++m_p;
                String(text);
                value.kind = Value::Kind::String;
                return;
            case 't':
                Word("true");
                value.kind = Value::Kind::Bool;
                value.boolean = true;
                return;
            case 'f':
                Word("false");
                value.kind = Value::Kind::Bool;
                value.boolean = false;
                return;
            case 'n':
                Word("null");
                value.kind = Value::Kind::Null;
                return;
            default:
                Number(value);
        }
    }

    void Word(std::string_view word) {
        // Compares byte by byte, so a literal split between chunks still matches. What follows is
        // left to the caller: in truex the x fails where a comma or closing bracket is due.
        for (const char c : word)
            if (Peek() != c)
                Syntax("invalid literal");
            else
                ++m_p;
    }

    void Digits() {
        // At least one digit is required, which rejects 1. and 1e+ when the next byte is something
        // else.
        if (!std::isdigit(static_cast<unsigned char>(Peek()))) Syntax("expected a digit");
        while (Has() && std::isdigit(static_cast<unsigned char>(*m_p))) m_number += *m_p++;
    }

    void Number(Value& value) {
        // The digits are collected here because from_chars and strtod need them in one piece, and
        // a number may straddle two chunks.
        m_number.clear();
        if (Peek() == '-') m_number += *m_p++;
        if (Peek() == '0') {
            // Nothing more is taken after a leading zero, so in 012 the 1 is left for the caller,
            // which rejects it.
            m_number += *m_p++;
        } else if (std::isdigit(static_cast<unsigned char>(Peek()))) {
            Digits();
        } else {
            Syntax("unexpected character");
        }
        bool whole = true;
        if (Has() && *m_p == '.') {
            m_number += *m_p++;
            Digits();
            whole = false;
        }
        if (Has() && (*m_p == 'e' || *m_p == 'E')) {
            m_number += *m_p++;
            if (Peek() == '+' || Peek() == '-') m_number += *m_p++;
            Digits();
            whole = false;
        }
        const char* first = m_number.data();
        const char* last = first + m_number.size();
        // As a parsed document holds numbers: whole ones as integers while they fit, the rest as doubles.
        if (whole && m_number.front() == '-') {
            // from_chars fails when the value is out of range, and control then falls to the
            // double below. 18446744073709551615 still becomes a UInt; one more becomes a Float.
            if (std::from_chars(first, last, value.integer).ec == std::errc{}) {
                value.kind = Value::Kind::Int;
                return;
            }
        } else if (whole) {
            if (std::from_chars(first, last, value.unsignedInteger).ec == std::errc{}) {
                value.kind = Value::Kind::UInt;
                return;
            }
        }
        value.kind = Value::Kind::Float;
        value.number = std::strtod(m_number.c_str(), nullptr);
        // A value too large for a double, such as 1e400, comes back from strtod as infinity and is
        // refused.
        if (!std::isfinite(value.number)) Syntax("number out of range");
    }

    // The string whose opening quote was just read, unescaped, into `out`; only well-formed UTF-8 passes.
    void String(std::string& out) {
        out.clear();
        for (;;) {
            const char* start = m_p;
            while (m_p != m_end) {
                const auto c = static_cast<unsigned char>(*m_p);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++m_p;
            }
            // The run must be copied before Peek, which may fetch the next chunk and leave start
            // pointing into the old one.
            out.append(start, m_p);
            const auto c = static_cast<unsigned char>(Peek());
            if (c == '"') {
                ++m_p;
                return;
            }
            if (c < 0x20) Syntax("control character in a string");
            if (c == '\\') {
                ++m_p;
                Escape(out);
            } else if (c >= 0x80) {
                ++m_p;
                Utf8(c, out);
            }
            // Otherwise the scan stopped at the end of a piece and goes on in the next one.
        }
    }

    void Utf8(unsigned char lead, std::string& out) {
        // The well-formed sequences: the second byte's range depends on the lead (no overlong forms, no
        // surrogates, nothing past U+10FFFF).
        int more = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            Syntax("invalid UTF-8 in a string");
        }
        out += static_cast<char>(lead);
        for (int i = 0; i < more; ++i) {
            const unsigned char c = Byte();
            if (c < low || c > high) Syntax("invalid UTF-8 in a string");
            out += static_cast<char>(c);
            // Only the second byte has a narrowed range; later ones take the full 80 to BF. E0 A0
            // 80 passes, although its last byte is below the A0 demanded of the second.
            low = 0x80;
            high = 0xBF;
        }
    }

    unsigned Hex4() {
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned char c = Byte();
            // Each digit shifts the earlier ones up by four bits, so 00e9 gives 0xE9.
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= c - '0';
            else if (c >= 'a' && c <= 'f')
                value |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                value |= c - 'A' + 10;
            else
                Syntax("invalid \\u escape");
        }
        return value;
    }

    void Escape(std::string& out) {
        const unsigned char c = Byte();
        switch (c) {
            case '"':
                out += '"';
                return;
            case '\\':
                out += '\\';
                return;
            case '/':
                out += '/';
                return;
            case 'b':
                out += '\b';
                return;
            case 'f':
                out += '\f';
                return;
            case 'n':
                out += '\n';
                return;
            case 'r':
                out += '\r';
                return;
            case 't':
                out += '\t';
                return;
            case 'u':
                break;
            default:
                Syntax("invalid escape");
        }
        char32_t code = Hex4();
        // A low half may only follow a high one, which consumes it below; one met here stands
        // alone.
        if (code >= 0xDC00 && code <= 0xDFFF) Syntax("low surrogate without a high one");
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (Byte() != '\\' || Byte() != 'u') Syntax("high surrogate without a low one");
            const char32_t second = Hex4();
            if (second < 0xDC00 || second > 0xDFFF) Syntax("high surrogate without a low one");
            code = 0x10000 + ((code - 0xD800) << 10) + (second - 0xDC00);
        }
        AppendUtf8(out, code);
    }

    // ---- the catalogue

    void Data() {
        ++m_p;
        // A repeated member counts as its last appearance, as a parsed document would have it.
        songs.clear();
        std::size_t index = 0;
        Elements(2, [this, &index] {
            if (Peek() == '{') {
                ++m_p;
                SongElement(index);
            } else {
                SkipValue(3);
                Log::Info("Song skipped, m_Data[" + std::to_string(index) + "] is not an object");
            }
            // Skipped elements count too, so the index in a log line is the position in the array,
            // not in songs.
            ++index;
        });
    }

    Member Find(std::string_view name) {
        // Members mostly come in the order written: try the one after the last first.
        const std::size_t guess = m_last + 1 < kMembers.size() ? m_last + 1 : 0;
        if (kMembers[guess] == name) return static_cast<Member>(m_last = guess);
        for (std::size_t i = 0; i < kMembers.size(); ++i)
            if (kMembers[i] == name) return static_cast<Member>(m_last = i);
        return Member::Other;
    }

    std::string& Text(Song& song, Member m) {
        // Gives the string a member is read into. The versions have no text field, so a version
        // wrongly given as a string lands in m_scratch.
        switch (m) {
            case Member::Name:
                return song.name;
            case Member::Key:
                return song.key;
            case Member::Author:
                return song.author;
            case Member::Sound:
                return song.sound;
            case Member::Sha256:
                return song.sha256;
            case Member::Asset:
                return song.asset;
            case Member::Youtube:
                return song.youtube;
            case Member::Facebook:
                return song.facebook;
            case Member::SoundCloud:
                return song.soundCloud;
            case Member::Twitter:
                return song.twitter;
            case Member::Icon:
                return song.icon;
            default:
                return m_scratch;
        }
    }

    // The song whose '{' was just read, built in its place at the end of the list.
    void SongElement(std::size_t index) {
        // The reference stays valid because no other song is added until this one is done. Each
        // way of rejecting the song has to pop it again.
        Song& song = songs.emplace_back();
        std::array<Value, kStrings> values{};
        std::array<ModeValue, kModes> modes{};
        // Makes the first guess in Find wrap to index 0, "name".
        m_last = kMembers.size() - 1;
        Members(3, [&] {
            const Member m = Find(m_key);
            if (m == Member::Other) {
                SkipValue(4);
            } else if (m >= Member::NormalMode) {
                ModeValue& mode =
                    modes[static_cast<std::size_t>(m) - static_cast<std::size_t>(Member::NormalMode)];
                // Clears what an earlier appearance of the same member left, so that the last one
                // counts alone and its price is not mixed with an older isViewAds.
                mode = {};
                if (Peek() != '{') {
                    Read(mode.self, m_scratch, 4);
                    return;
                }
                ++m_p;
                mode.self.kind = Value::Kind::Object;
                Members(4, [&] {
                    Value* inner = m_key == "isViewAds" ? &mode.isViewAds
                                   : m_key == "price"   ? &mode.price
                                                        : nullptr;
                    if (!inner) {
                        SkipValue(5);
                        return;
                    }
                    *inner = {};
                    Read(*inner, m_scratch, 5);
                });
            } else {
                Value& value = values[static_cast<std::size_t>(m)];
                // As with the modes, the last appearance counts. If a string is followed by null
                // under the same name, the old text stays in song, but the Null kind makes the
                // song not plain and ReadSong's result replaces it.
                value = {};
                Read(value, Text(song, m), 4);
            }
        });

        // Missing members count as plain. The usual song thus needs no Json object, since its
        // strings are already in their fields.
        bool plain = std::ranges::all_of(modes, &ModeValue::Plain);
        for (std::size_t i = 0; i < kStrings && plain; ++i) {
            const Value& value = values[i];
            plain = IsVersion(static_cast<Member>(i))
                        ? value.FitsInt()
                        : value.kind == Value::Kind::Absent || value.kind == Value::Kind::String;
        }
        if (plain) {
            song.versionSong = values[static_cast<std::size_t>(Member::VersionSong)].Int();
            song.versionJson = values[static_cast<std::size_t>(Member::VersionJson)].Int();
            song.versionSound = values[static_cast<std::size_t>(Member::VersionSound)].Int();
            modes[0].Into(song.normalMode);
            modes[1].Into(song.mediumMode);
            modes[2].Into(song.hardMode);
            modes[3].Into(song.endlessMode);
            if (!Song::IsValidKey(song.key)) {
                Log::Info("Song skipped, unusable key: " + CatalogueReader::Quoted(song.key));
                songs.pop_back();
                return;
            }
            CheckDigest(song);
        } else {
            // Something of another kind: the member-by-member reading says what and decides.
            Json element = Json::object();
            for (std::size_t i = 0; i < kStrings; ++i) {
                if (values[i].kind == Value::Kind::Absent) continue;
                const auto m = static_cast<Member>(i);
                // Text returns the same field the string was read into, so the text is taken back
                // from the half-built song.
                element[std::string(kMembers[i])] = values[i].ToJson(Text(song, m));
            }
            for (std::size_t i = 0; i < kModes; ++i) {
                if (modes[i].self.kind == Value::Kind::Absent) continue;
                element[std::string(kMembers[static_cast<std::size_t>(Member::NormalMode) + i])] =
                    modes[i].ToJson(m_scratch);
            }
            // ReadSong starts from a fresh Song and does its own key and digest checks, which is
            // why this branch does not repeat them.
            std::optional<Song> read = ReadSong(element, index);
            if (!read) {
                songs.pop_back();
                return;
            }
            song = std::move(*read);
        }
        // The filter sees a song only once it is complete and its key is valid. An empty m_keep
        // keeps them all.
        if (m_keep && !m_keep(song)) songs.pop_back();
    }

    // References, not copies: both callables must outlive the parser, which holds because it is a
    // local of Read.
    const CatalogueReader::Chunks& m_next;
    const CatalogueReader::Keep& m_keep;
    const char* m_begin = nullptr;
    const char* m_p = nullptr;
    const char* m_end = nullptr;
    std::size_t m_offset = 0;  // bytes of the chunks before the current one
    bool m_ended = false;
    std::size_t m_last = 0;
    std::string m_key;
    // Takes strings that go to no text field. Any later one overwrites it, so its content must not
    // be relied on after another value is read.
    std::string m_scratch;
    std::string m_number;
};

}  // namespace

std::optional<std::vector<Song>> CatalogueReader::Read(const Chunks& next, std::size_t reserve,
                                                       const Keep& keep, std::string& error) {
    Parser parser(next, reserve, keep);
    try {
        parser.Document();
    } catch (const Failure& failure) {
        // error is written only on failure. The songs read so far are lost with the parser, though
        // keep may already have been called for them.
        error = failure.why;
        return std::nullopt;
    }
    // songs is a member, not a local, so without the move the whole list would be copied.
    return std::move(parser.songs);
}

}  // namespace bf
