// Bad input never crashes or hangs the reader: it fails with one of its messages.
#include "ApoioPacote.h"
#include "OraculoPacote.h"

#include <random>

namespace {

// Only these three texts count as the reader's own failures; a platform::Error with any other
// message fails the calling test through Le's expectation.
bool MensagemDoLeitor(const QString& m) {
    return m == "Mismatch in datapacket." || m == "Invalid field type." ||
           m == "Datapacket contains no meta data.";
}

// Reads `bytes`; true when it loaded, false when it failed with a reader's message.
bool Le(const QByteArray& bytes) {
    // Le still returns false after an unexpected message, so the caller's own checks go on; an
    // exception that is not a platform::Error leaves Le and fails the test.
    try {
        LePacote(bytes);
        return true;
    } catch (const platform::Error& e) {
        EXPECT_TRUE(MensagemDoLeitor(e.message())) << e.message().toStdString();
        return false;
    }
}

class PacoteTruncado : public ::testing::TestWithParam<const char*> {};

TEST_P(PacoteTruncado, EveryShorterPrefixFailsWithAMessage) {
    const QByteArray inteiro = LeFixturePacote(QString::fromLatin1(GetParam()));
    ASSERT_FALSE(inteiro.isEmpty());
    ASSERT_TRUE(Le(inteiro));
    // The files close their root, so every prefix misses at least its end tag.
    const qsizetype fim = inteiro.trimmed().size();
    for (qsizetype n = 0; n < fim; ++n)
        EXPECT_FALSE(Le(inteiro.left(n))) << "prefix of " << n << " bytes loaded";
}

INSTANTIATE_TEST_SUITE_P(Arquivos, PacoteTruncado,
                         ::testing::Values("receita_vazia.xml", "receita_anual_modificada.xml",
                                           "parametro_uma_linha.xml",
                                           "parametro_utf8_indentado.xml"));

TEST(PacoteRobustez, ChangedBytesNeverCrashTheReader) {
    const QByteArray base = LeFixturePacote("receita_anual_modificada.xml");
    const char especiais[] = "<>/=\"'&;#?!- \x00\xEF\xBB\xBF\x96";
    // A fixed seed makes every run apply the same 20000 mutations, so a failure can be run again
    // as it was.
    std::mt19937 gerador(20130101);
    for (int i = 0; i < 20000; ++i) {
        QByteArray b = base;
        const int trocas = 1 + int(gerador() % 4);
        for (int k = 0; k < trocas; ++k) {
            const auto pos = qsizetype(gerador() % b.size());
            switch (gerador() % 3) {
            case 0:
                // sizeof especiais - 1 leaves out the literal's terminating NUL; the \x00 written
                // inside the literal can still be picked.
                b[pos] = especiais[gerador() % (sizeof especiais - 1)];
                break;
            case 1:
                b.remove(pos, 1 + qsizetype(gerador() % 8));
                break;
            default:
                b.insert(pos, b.mid(qsizetype(gerador() % b.size()), 16));
                break;
            }
        }
        // The outcome is ignored here: only a crash, a hang or an unexpected message counts.
        Le(b);
    }
}

TEST(PacoteRobustez, DeepNestingInsideARowDoesNotExhaustTheStack) {
    const QByteArray campos = "<FIELD attrname=\"A\" fieldtype=\"string\" WIDTH=\"5\"/>";
    const QByteArray cabeca =
        "<DATAPACKET><METADATA><FIELDS>" + campos + "</FIELDS></METADATA><ROWDATA><ROW A=\"1\">";
    const int n = 200000;
    QByteArray aberto = cabeca + QByteArray("<X>").repeated(n);
    // Unclosed nesting must fail with a message, and the same depth must load once it is closed.
    EXPECT_FALSE(Le(aberto));
    EXPECT_TRUE(Le(aberto + QByteArray("</X>").repeated(n) + "</ROW></ROWDATA></DATAPACKET>"));
}

TEST(PacoteRobustez, LongAndOddValuesAreRead) {
    const QByteArray campos = "<FIELD attrname=\"A\" fieldtype=\"string\" WIDTH=\"5\"/>";
    const QByteArray valor = QByteArray("&#99999999999999999999999999;&&&&;&#x;").repeated(2000) +
                             QByteArray(100000, 'x');
    // The bytes have no DATAPACKET root, yet they must load; the value mixes oversized and empty
    // character references and bare ampersands with 100000 plain bytes.
    EXPECT_TRUE(Le("<METADATA><FIELDS>" + campos + "</FIELDS></METADATA><ROWDATA><ROW A=\"" +
                   valor + "\"/></ROWDATA>"));
}

} // namespace
