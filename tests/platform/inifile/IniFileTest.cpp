/*
 * Exercises IniFile on real files in a temporary directory that each test gets for itself. It
 * covers reading with section and key names matched without regard to case, whole-number parsing,
 * finding the file whatever the letter case of its name, and writing one key while keeping every
 * other line. Each test first writes raw bytes with write, then builds a fresh IniFile on the path
 * and checks the result through IniFile's readers or by comparing the file's bytes through
 * contents. Error cases check that a failing or refused write throws platform::Error and leaves
 * the file byte for byte as it was. The full-disk case runs the write in a separate helper
 * process.
 */
#include "platform/inifile/IniFile.h"
#include "ChildProcess.h"
#include "platform/Errors.h"
#include "platform/files/SystemError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

using platform::IniFile;

namespace {

// Returns the whole file, or a marker text when the file cannot be opened. A missing file then
// fails a byte comparison with a readable value instead of an empty array.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE inside this void helper only returns from the helper on failure. The calling test
// goes on, and its later checks fail on their own.
void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class IniFileTest : public ::testing::Test {
protected:
    // The directory is removed when the fixture is destroyed, so files never carry over from one
    // test or case to the next.
    QTemporaryDir dir;
    // The default name is test.ini. The full-disk test relies on it being the only file in the
    // directory.
    QString file(const QString& name = "test.ini") const { return dir.filePath(name); }
};

// ---------------------------------------------------------------- reading

struct ReadCase {
    const char* name;
    QByteArray bytes;
    const char* section;
    const char* key;
    // Every read in the test uses this default, so a case expecting it means that nothing matched.
    const char* expected; // the default is "<def>"
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class Reading : public IniFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(Reading, reads_the_value_or_the_default) {
    const ReadCase& c = GetParam();
    write(file(), c.bytes);
    EXPECT_EQ(IniFile(file()).readString(c.section, c.key, "<def>"), QString::fromUtf8(c.expected));
    // Read among other keys at once, each with its own default, the answer is the same.
    const QStringList several = IniFile(file()).readStrings(
        c.section, {{"nenhuma", "<a>"}, {c.key, "<def>"}, {c.key, "<b>"}, {"ano", "<c>"}});
    // readStrings answers each requested pair in request order, even when the same key is asked
    // for twice with different defaults.
    ASSERT_EQ(several.size(), 4);
    EXPECT_EQ(several[0], IniFile(file()).readString(c.section, "nenhuma", "<a>"));
    // The key is requested in two slots. Each slot gets either the found value or its own default,
    // and the checks below compare slot 2 with a single read that uses "<b>".
    EXPECT_EQ(several[1], QString::fromUtf8(c.expected));
    EXPECT_EQ(several[2], IniFile(file()).readString(c.section, c.key, "<b>"));
    EXPECT_EQ(several[3], IniFile(file()).readString(c.section, "ano", "<c>"));
}

// The file uses CRLF line ends and holds the key ano in two sections, so a lookup must stay inside
// the section it names.
const QByteArray klev = "[KLEV]\r\nano=2025\r\nDLL=gds32.dll\r\n[Outra]\r\nano=1999\r\n";

// A key written before any section header belongs to no section and is never found. When a key or
// a section repeats with only its letter case changed, the first one wins. A value is kept
// exactly, blanks and quotes included, while blanks around the names are dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reading,
    ::testing::Values(
        // names without regard to letter case
        ReadCase{"exact", klev, "KLEV", "ano", "2025"},
        ReadCase{"section_lower", klev, "klev", "ano", "2025"},
        ReadCase{"key_mixed", klev, "KLEV", "Ano", "2025"},
        ReadCase{"key_upper", klev, "kLeV", "DLL", "gds32.dll"},
        ReadCase{"other_section", klev, "OUTRA", "ANO", "1999"},
        // missing things
        ReadCase{"missing_section", klev, "SIOPS", "ano", "<def>"},
        ReadCase{"missing_key", klev, "KLEV", "Servidor", "<def>"},
        ReadCase{"key_of_another_section", klev, "Outra", "DLL", "<def>"},
        ReadCase{"empty_file", "", "KLEV", "ano", "<def>"},
        ReadCase{"key_before_any_section", "ano=1\r\n[KLEV]\r\n", "KLEV", "ano", "<def>"},
        // values
        ReadCase{"empty_value", "[S]\r\nk=\r\n", "S", "k", ""},
        ReadCase{"value_blanks_kept", "[S]\r\nk=  a b  \r\n", "S", "k", "  a b  "},
        ReadCase{"value_of_blanks", "[S]\r\nk=   \r\n", "S", "k", "   "},
        ReadCase{"blanks_around_names", "  [ S ]  \r\n  k  =v\r\n", "S", "k", "v"},
        ReadCase{"equals_in_value", "[S]\r\nk=a=b\r\n", "S", "k", "a=b"},
        ReadCase{"quotes_kept", "[S]\r\nk=\"x\"\r\n", "S", "k", "\"x\""},
        ReadCase{"first_key_wins", "[S]\r\nk=1\r\nK=2\r\n", "S", "k", "1"},
        ReadCase{"first_section_wins", "[S]\r\nk=1\r\n[s]\r\nk=2\r\n", "S", "k", "1"},
        ReadCase{"text_after_bracket", "[S] comment\r\nk=1\r\n", "S", "k", "1"},
        // line endings
        ReadCase{"lf_only", "[S]\nk=v\n", "S", "k", "v"},
        ReadCase{"cr_only", "[S]\rk=v\r", "S", "k", "v"},
        ReadCase{"no_final_line_break", "[S]\r\nk=v", "S", "k", "v"},
        // lines that are neither kind are ignored
        ReadCase{"junk_lines", "garbage\r\n[S]\r\nnot a pair\r\n=orphan\r\n[broken\r\nk=v\r\n", "S",
                 "k", "v"},
        ReadCase{"comment_line", "[S]\r\n; k=x\r\nk=v\r\n", "S", "k", "v"},
        // Windows-1252 text
        ReadCase{"win1252", "[S]\r\nnome=S\xC3O JO\xC3O \x80\r\n", "S", "nome", "SÃO JOÃO €"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without the file, every reader returns its default and nothing throws.
TEST_F(IniFileTest, missing_file_yields_defaults) {
    const IniFile ini(file("none.ini"));
    EXPECT_FALSE(ini.exists());
    EXPECT_EQ(ini.readString("KLEV", "ano", "x"), "x");
    EXPECT_EQ(ini.readInteger("KLEV", "ano", 7), 7);
    EXPECT_FALSE(ini.sectionExists("KLEV"));
}

// A path through a missing folder reads like a missing file.
TEST_F(IniFileTest, missing_folder_yields_defaults) {
    EXPECT_EQ(IniFile(file("no/such/folder/a.ini")).readString("S", "k", "d"), "d");
}

struct IntegerCase {
    const char* value;
    int expected; // default 42
};

void PrintTo(const IntegerCase& c, std::ostream* os) {
    *os << '"' << c.value << '"';
}

class Integers : public IniFileTest, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(Integers, reads_whole_numbers_or_the_default) {
    // The value is spliced in raw after k=, so blanks around it reach the integer parser
    // unchanged.
    write(file(), QByteArray("[S]\r\nk=") + GetParam().value + "\r\n");
    EXPECT_EQ(IniFile(file()).readInteger("S", "k", 42), GetParam().expected);
}

// Surrounding blanks and a leading + or - are accepted, and so are the 0x and $ hexadecimal
// prefixes (0x1F gives 31, $ff gives 255). Anything else, including a value too large for int such
// as 99999999999, yields the default 42.
INSTANTIATE_TEST_SUITE_P(Cases, Integers,
                         ::testing::Values(IntegerCase{"2025", 2025}, IntegerCase{" 7 ", 7},
                                           IntegerCase{"-12", -12}, IntegerCase{"+3", 3},
                                           IntegerCase{"0x1F", 31}, IntegerCase{"$ff", 255},
                                           IntegerCase{"", 42}, IntegerCase{"12a", 42},
                                           IntegerCase{"abc", 42}, IntegerCase{"1.5", 42},
                                           IntegerCase{"- 1", 42}, IntegerCase{"99999999999", 42}));

// A header with no keys under it still counts as an existing section.
TEST_F(IniFileTest, section_exists_without_regard_to_case) {
    write(file(), "[KLEV]\r\n[Vazia]\r\n");
    const IniFile ini(file());
    EXPECT_TRUE(ini.sectionExists("klev"));
    EXPECT_TRUE(ini.sectionExists("VAZIA"));
    EXPECT_FALSE(ini.sectionExists("SIOPS"));
}

// ---------------------------------------------------------------- file name

class FileName : public IniFileTest, public ::testing::WithParamInterface<const char*> {};

// Only KLEV.INI exists on disk. Every spelling must reach it, and path() reports the name as it is
// on disk, not as it was asked for.
TEST_P(FileName, reaches_the_file_in_any_letter_case) {
    write(file("KLEV.INI"), "[KLEV]\r\nano=2025\r\n");
    const IniFile ini(dir.path() + "/" + GetParam());
    EXPECT_TRUE(ini.exists());
    EXPECT_EQ(ini.path(), dir.path() + "/KLEV.INI");
    EXPECT_EQ(ini.readString("KLEV", "ano", ""), "2025");
}

INSTANTIATE_TEST_SUITE_P(Names, FileName, ::testing::Values("KLEV.INI", "Klev.ini", "klev.ini"));

// The write goes into the existing klev.ini instead of creating a second file named KLEV.INI. The
// directory listing proves that there is still only one file.
TEST_F(IniFileTest, write_through_another_letter_case_changes_the_existing_file) {
    write(file("klev.ini"), "[KLEV]\r\nano=2025\r\n");
    IniFile(file("KLEV.INI")).writeString("KLEV", "ano", "2026");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"klev.ini"});
    EXPECT_EQ(contents(file("klev.ini")), "[KLEV]\r\nano=2026\r\n");
}

// When both spellings exist, each path opens its own exact match rather than the first match found
// without regard to case.
TEST_F(IniFileTest, exact_name_is_preferred_when_several_cases_exist) {
    write(file("a.ini"), "[S]\r\nk=lower\r\n");
    write(file("A.INI"), "[S]\r\nk=upper\r\n");
    EXPECT_EQ(IniFile(file("a.ini")).readString("S", "k", ""), "lower");
    EXPECT_EQ(IniFile(file("A.INI")).readString("S", "k", ""), "upper");
}

// ---------------------------------------------------------------- writing

struct WriteCase {
    const char* name;
    QByteArray before;
    const char* section;
    const char* key;
    const char* value;
    QByteArray after;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class Writing : public IniFileTest, public ::testing::WithParamInterface<WriteCase> {};

// The whole file is compared byte for byte, so any reordering, respacing or change of line end in
// the untouched lines shows up.
TEST_P(Writing, changes_one_key_and_keeps_every_other_line) {
    const WriteCase& c = GetParam();
    write(file(), c.before);
    IniFile(file()).writeString(c.section, c.key, QString::fromUtf8(c.value));
    EXPECT_EQ(contents(file()), c.after);
}

// A replaced key keeps its spelling and leading blanks, but the blanks before = are dropped. A new
// key goes after the last key of its section, ahead of any blank lines. A missing section is
// appended at the end of the file. Every line is rewritten with CRLF, and bytes already in other
// lines are kept as they were.
INSTANTIATE_TEST_SUITE_P(
    Cases, Writing,
    ::testing::Values(
        WriteCase{"replace_value", "[S]\r\na=1\r\nk=old\r\nb=2\r\n", "S", "k", "new",
                  "[S]\r\na=1\r\nk=new\r\nb=2\r\n"},
        WriteCase{"replace_keeps_key_spelling", "[SIOPS]\r\n  Caminho = x\r\n", "siops", "CAMINHO",
                  "/tmp/", "[SIOPS]\r\n  Caminho =/tmp/\r\n"},
        WriteCase{"value_written_untrimmed", "[S]\r\n", "S", "k", " a ", "[S]\r\nk= a \r\n"},
        WriteCase{"add_key_after_last_of_section", "[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n", "S", "k",
                  "v", "[S]\r\na=1\r\nk=v\r\n\r\n[T]\r\nb=2\r\n"},
        WriteCase{"add_key_to_empty_section", "[S]\r\n[T]\r\n", "s", "k", "v",
                  "[S]\r\nk=v\r\n[T]\r\n"},
        WriteCase{"add_section_at_end", "[T]\r\nb=2\r\n", "S", "k", "v",
                  "[T]\r\nb=2\r\n[S]\r\nk=v\r\n"},
        WriteCase{"same_key_in_other_section_untouched", "[T]\r\nk=1\r\n[S]\r\nk=2\r\n", "S", "k",
                  "3", "[T]\r\nk=1\r\n[S]\r\nk=3\r\n"},
        WriteCase{"lf_file_rewritten_with_crlf", "[S]\nk=1\njunk line\n; note\n", "S", "k", "2",
                  "[S]\r\nk=2\r\njunk line\r\n; note\r\n"},
        WriteCase{"win1252_bytes_kept", "[S]\r\nn=\xC1\x81\xFF\r\n", "S", "k", "Ação",
                  "[S]\r\nn=\xC1\x81\xFF\r\nk=A\xE7\xE3o\r\n"},
        WriteCase{"outside_code_page_becomes_question_mark", "", "S", "k", "a\xE2\x82\xAA",
                  "[S]\r\nk=a?\r\n"},
        WriteCase{"empty_file", "", "S", "k", "v", "[S]\r\nk=v\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The first write creates the file, and later keys are appended in call order. The reads
// afterwards find the section and key without regard to case.
TEST_F(IniFileTest, write_creates_a_missing_file) {
    IniFile ini(file("SIOPSKLEV.INI"));
    ini.writeString("SIOPS", "EMPRESA", "01");
    ini.writeString("SIOPS", "NOME", "Prefeitura");
    ini.writeInteger("SIOPS", "N", -5);
    EXPECT_EQ(contents(file("SIOPSKLEV.INI")),
              "[SIOPS]\r\nEMPRESA=01\r\nNOME=Prefeitura\r\nN=-5\r\n");
    EXPECT_EQ(ini.readString("siops", "nome", ""), "Prefeitura");
    EXPECT_EQ(ini.readInteger("siops", "n", 0), -5);
}

// Accented letters and an = inside the value survive a write followed by a read through a
// differently cased key.
TEST_F(IniFileTest, write_then_read_round_trips_text) {
    IniFile ini(file());
    const QString text = "Município São João d'Oeste = 1";
    ini.writeString("S", "k", text);
    EXPECT_EQ(ini.readString("S", "K", ""), text);
}

// The message holds the path and the system's reason for ENOENT, the errno that a missing folder
// gives.
TEST_F(IniFileTest, write_into_a_missing_folder_fails_with_the_path) {
    IniFile ini(file("no/folder/x.ini"));
    try {
        ini.writeString("S", "k", "v");
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                                   .arg(file("no/folder/x.ini"), platform::systemReason(ENOENT)));
    }
}

// Write permission is removed. A process whose rights ignore file permissions could still write,
// so the test is skipped there rather than failing falsely.
TEST_F(IniFileTest, write_to_a_read_only_file_fails_and_keeps_it) {
    write(file(), "[S]\r\nk=1\r\n");
    QFile::setPermissions(file(), QFile::ReadOwner | QFile::ReadUser);
    if (QFileInfo(file()).isWritable())
        GTEST_SKIP() << "running with rights that ignore file permissions";
    EXPECT_THROW(IniFile(file()).writeString("S", "k", "2"), platform::Error);
    // Even after the throw, the file still holds its original bytes.
    EXPECT_EQ(contents(file()), "[S]\r\nk=1\r\n");
}

} // namespace

namespace {

// A full disk: the new text cannot all be written. The write fails with the system's reason and
// the file keeps every old byte, with nothing left beside it. The disk is made full for a helper
// program only (IniWriteChild.cpp), by a limit on the size a file may grow to.
TEST_F(IniFileTest, write_on_a_full_disk_fails_and_keeps_the_file) {
    // The helper process writes with a file-size limit of 4 bytes, so the new text cannot fit. The
    // helper prints the error message and exits with 0, and EFBIG is the errno for exceeding that
    // limit.
    const QByteArray antes = "[S]\r\nk=1\r\n";
    write(file(), antes);
    const testsupport::ChildRun run = testsupport::runChild(
        QStringLiteral(SIOPS_INI_WRITE_CHILD), {file(), "S", "k", "2", "--limit", "4"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(run.output),
              platform::cannotWriteMessage(file(), platform::systemReason(EFBIG)));
    EXPECT_EQ(contents(file()), antes);
    // Hidden files are listed too, so any temporary file left beside test.ini would be caught.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"test.ini"});
}

// A directory carries the ini name. Writing to it throws, and reading from it falls back to the
// default.
TEST_F(IniFileTest, write_to_a_path_that_is_a_folder_fails) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("pasta.ini"));
    EXPECT_THROW(IniFile(file("pasta.ini")).writeString("S", "k", "v"), platform::Error);
    EXPECT_EQ(IniFile(file("pasta.ini")).readString("S", "k", "d"), "d");
}

} // namespace

namespace {

// ---------------------------------------------------------------- refused writes

struct RefusedCase {
    const char* name;
    QString section, key, value;
    // Only the tail of the message is checked, the part that gives the reason for the refusal.
    const char* why; // end of the error message
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

// Every case writes into the same two-section file, so a value or a name that slipped through
// would visibly add a section or move a key.
class Refused : public IniFileTest, public ::testing::WithParamInterface<RefusedCase> {};

// Each of these, written as it stands, would make the file read back in another shape (a new
// section, a moved key); the file is left byte for byte as it was.
TEST_P(Refused, write_that_would_change_the_shape_fails_and_keeps_the_file) {
    const RefusedCase& c = GetParam();
    const QByteArray before = "[SIOPS]\r\nEMPRESA=1\r\nNOME=A\r\n[KLEV]\r\nano=2025\r\n";
    write(file(), before);
    try {
        IniFile(file()).writeString(c.section, c.key, c.value);
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        // A message starts with a fixed prefix, ends with the case's reason and never holds a line
        // break, even when the key itself carries CR or LF.
        EXPECT_TRUE(e.message().startsWith("Unable to write key ")) << e.message().toStdString();
        EXPECT_TRUE(e.message().endsWith(QString::fromLatin1(c.why))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains('\n'));
    }
    EXPECT_EQ(contents(file()), before);
}

// clang-format off
const RefusedCase kRefused[] = {
    // values: what a pasted cell or a database name can carry
    {"value_crlf_injecting_a_section", "SIOPS", "NOME", "ACME\r\n[KLEV]\r\nano=1999",
     "the value holds a line break or control character"},
    {"value_trailing_crlf", "SIOPS", "IBGE", "1234567\r\n",
     "the value holds a line break or control character"},
    {"value_lone_lf", "SIOPS", "EMPRESA", "1\nCAMINHO=/x", "the value holds a line break or control character"},
    {"value_lone_cr", "SIOPS", "EMPRESA", "1\r", "the value holds a line break or control character"},
    {"value_tab", "SIOPS", "EMPRESA", "1\t2", "the value holds a line break or control character"},
    {"value_nul", "SIOPS", "EMPRESA", QString("1") + QChar(0) + "2",
     "the value holds a line break or control character"},
    {"value_c1", "SIOPS", "EMPRESA", QString("1") + QChar(0x85), "the value holds a line break or control character"},
    {"value_line_separator", "SIOPS", "EMPRESA", QString("1") + QChar(0x2028),
     "the value holds a line break or control character"},
    // keys
    {"key_with_line_break", "SIOPS", "NO\r\nME", "x", "the key holds a line break or control character"},
    {"key_with_equals", "SIOPS", "A=B", "x", "the key holds \"=\" or begins with \"[\""},
    {"key_read_as_a_section", "SIOPS", "[KLEV]", "x", "the key holds \"=\" or begins with \"[\""},
    {"key_blank", "SIOPS", "  ", "x", "the key is empty"},
    // sections
    {"section_with_line_break", "SIOPS\r\nano=1", "k", "x",
     "the section name holds a line break or control character"},
    {"section_with_bracket", "A]B", "k", "x", "the section name holds \"]\""},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, Refused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// Control characters in the key show up in the message as lower-case \xHH escapes, here CR and LF.
// Since the file did not exist before, the refused write leaves nothing behind.
TEST_F(IniFileTest, refused_write_names_the_key_with_its_controls_escaped) {
    try {
        IniFile(file()).writeString("S", "a\r\nb", "v");
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.message(), "Unable to write key \"a\\x0d\\x0ab\" of section \"S\" to " +
                                   file() + ": the key holds a line break or control character");
    }
    EXPECT_FALSE(QFile::exists(file()));
}

// What stays allowed: blanks, accents, "=" and "[" inside a value, characters outside the code
// page (written as "?", as the code page dictates).
TEST_F(IniFileTest, values_without_controls_are_written_as_they_stand) {
    // A value with leading and trailing blanks, an = and brackets reads back exactly as it was
    // written.
    IniFile ini(file());
    ini.writeString("SIOPS", "CAMINHO", "  /saída/a=b[c]  ");
    EXPECT_EQ(ini.readString("SIOPS", "CAMINHO", ""), "  /saída/a=b[c]  ");
}

} // namespace
