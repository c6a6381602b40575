// A packet read in pieces, from a source of pieces and from its file: the outcome is the whole
// bytes' wherever the pieces end.
#include "ApoioPacote.h"
#include "ApoioTabela.h"
#include "OraculoPacote.h"
#include "VerificaPacote.h"

#include "datapacket/ArquivoPacote.h"
#include "datapacket/BytesDoArquivo.h"
#include "platform/dataset/ClientDataSet.h"

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using platform::ClientDataSet;

namespace {

const QByteArray Campos = "<FIELD attrname=\"A\" fieldtype=\"string\" WIDTH=\"20\"/>"
                          "<FIELD attrname=\"N\" fieldtype=\"r8\"/>";

QByteArray Pacote(const QByteArray& linhas, const QByteArray& cabeca = {},
                  const QByteArray& params = "<PARAMS/>") {
    return cabeca + "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + Campos + "</FIELDS>" +
           params + "</METADATA><ROWDATA>" + linhas + "</ROWDATA></DATAPACKET>";
}

struct CasoPedacos {
    const char* descricao;
    QByteArray bytes;
    const char* mensagem; // empty: the bytes load
};

class PacoteEmPedacos : public ::testing::TestWithParam<CasoPedacos> {};

// Every piece size from one byte to the whole, the end told with the last piece or after it:
// each boundary falls once inside every tag, name, value, reference and character.
TEST_P(PacoteEmPedacos, EveryPieceSizeReadsAsTheWholeBytes) {
    const auto& c = GetParam();
    const auto inteiro = LidoPor([&] { return LePacote(c.bytes); });
    ASSERT_EQ(inteiro.second, QString::fromUtf8(c.mensagem));
    for (qsizetype tamanho = 1; tamanho <= c.bytes.size() + 1; ++tamanho)
        for (const bool fimTardio : {false, true})
            for (const bool reiniciavel : {true, false}) {
                PedacosDe pedacos(c.bytes, tamanho, fimTardio, reiniciavel);
                const auto lido = LidoPor([&] { return LePacote(pedacos); });
                ASSERT_EQ(lido.second, inteiro.second) << "pieces of " << tamanho;
                ASSERT_TRUE(lido.first == inteiro.first) << "pieces of " << tamanho;
            }
}

// Two fields whose names are one name in UTF-8 ("\xC3\x87" and "\xC3\xA7", upper and lower c
// cedilla) but two in the code page.
QByteArray NomesUtf8(const QByteArray& linhas) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAPACKET><METADATA><FIELDS>"
           "<FIELD attrname=\"\xC3\x87\" fieldtype=\"string\" WIDTH=\"9\"/>"
           "<FIELD attrname=\"\xC3\xA7\" fieldtype=\"string\" WIDTH=\"9\"/>"
           "</FIELDS></METADATA><ROWDATA>" +
           linhas + "</ROWDATA></DATAPACKET>";
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PacoteEmPedacos,
    ::testing::Values(
        CasoPedacos{"code page text with references and a change log",
                    Pacote("<ROW RowState=\"4\" A=\"x&amp;y &#231;&#x41;\xE7\" N=\"1.5\"/>"
                           "<ROW RowState=\"4\" A=\"&lt;b&gt; &quot;\" N=\"-2e-05\"/>",
                           "<?xml version=\"1.0\" standalone=\"yes\"?>  ",
                           "<PARAMS CHANGE_LOG=\"1 0 4 2 0 4\" LCID=\"1046\"/>"),
                    ""},
        CasoPedacos{
            "UTF-8 declared, characters of two, three and four bytes",
            Pacote("<ROW A=\"a\xC3\xA7\xE2\x82\xAC\xF0\x9D\x84\x9E\"/><ROW A=\"\xC3\xA3\"/>",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"),
            ""},
        CasoPedacos{"UTF-8 signature", Pacote("<ROW A=\"\xC3\xA7\"/>", "\xEF\xBB\xBF"), ""},
        CasoPedacos{"UTF-8 declared, a byte far on that is not UTF-8: read in the code page",
                    Pacote("<ROW A=\"\xC3\xA7\"/><ROW A=\"\xE7\"/>",
                           "<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
                    ""},
        CasoPedacos{"UTF-8 declared, a byte that is not UTF-8 after the end of the packet",
                    Pacote("<ROW A=\"\xC3\xA7\"/>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>") +
                        "\n\xE7",
                    ""},
        CasoPedacos{"UTF-8 declared, the bytes end inside a character",
                    Pacote("<ROW A=\"\xC3\xA7\"/>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>") +
                        "\xC3",
                    ""},
        CasoPedacos{"UTF-8 declared, field names that are one in UTF-8", NomesUtf8("<ROW/>"),
                    "Mismatch in datapacket."},
        CasoPedacos{"UTF-8 declared, field names that are one in UTF-8, a byte on that is not",
                    NomesUtf8("<ROW/><ROW \xC3\x87=\"\xE7\"/>"), ""},
        CasoPedacos{"comments, instructions, blanks and content inside rows",
                    Pacote("\n <!-- a > b --> <ROW A=\"1\"><X><![CDATA[<ROW/>]]></X><?p ?>"
                           "</ROW>\n<?q?><ROW A=\"2\" N=\"3\" ></ROW ><!---->"),
                    ""},
        CasoPedacos{"METADATA as the root, ROWDATA after a comment",
                    "<METADATA><FIELDS>" + Campos +
                        "</FIELDS></METADATA><!-- x --><ROWDATA><ROW A=\"z\"/></ROWDATA>",
                    ""},
        CasoPedacos{"value quoted in single quotes ends the attributes",
                    Pacote("<ROW A=\"1\" N='2' B=\"3\"/>"), ""},
        CasoPedacos{"empty", "", "Mismatch in datapacket."},
        CasoPedacos{"blanks only", " \n\t ", "Mismatch in datapacket."},
        CasoPedacos{"binary form", QByteArray("\x96\x19\xE0\xBD\x01\x00", 6),
                    "Mismatch in datapacket."},
        CasoPedacos{"cut inside the last row", Pacote("<ROW A=\"1\"/><ROW A=\"2\"/>").chopped(30),
                    "Mismatch in datapacket."},
        CasoPedacos{"unknown field type",
                    "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"text\"/>"
                    "</FIELDS></METADATA><ROWDATA/></DATAPACKET>",
                    "Invalid field type."},
        CasoPedacos{"no field list", "<DATAPACKET><ROWDATA/></DATAPACKET>",
                    "Datapacket contains no meta data."},
        CasoPedacos{"change log naming a row that is not there",
                    Pacote("<ROW A=\"1\"/>", {}, "<PARAMS CHANGE_LOG=\"2 0 4\"/>"),
                    "Mismatch in datapacket."}));

// Counts what reaches the receiver.
struct Contador : ReceptorPacote {
    int cabecas = 0;
    QStringList valores;
    void metadados(const PacoteDadosXML&) override { ++cabecas; }
    void linha(const LinhaPacoteLida& l) override { valores << l.texto(0); }
};

TEST(PacoteEmPedacos, HeadAndRowsReachTheReceiverOnceEachInOrder) {
    const QByteArray bytes = Pacote("<ROW A=\"1\"/><ROW A=\"2\"><X/></ROW><ROW A=\"3\"/>");
    for (qsizetype tamanho = 1; tamanho <= 16; ++tamanho) {
        PedacosDe pedacos(bytes, tamanho);
        Contador c;
        PacoteDadosXML::le(pedacos, c);
        EXPECT_EQ(c.cabecas, 1) << tamanho;
        EXPECT_EQ(c.valores, (QStringList{"1", "2", "3"})) << tamanho;
    }
}

// Past the head, no more than the row being read is kept from one piece to the next.
TEST(PacoteEmPedacos, ManyRowsAreReadWithoutHoldingMoreThanARow) {
    QByteArray linhas;
    for (int i = 0; i < 5000; ++i)
        linhas +=
            "<ROW A=\"valor " + QByteArray::number(i) + "\" N=\"" + QByteArray::number(i) + "\"/>";
    const QByteArray bytes = Pacote(linhas);
    PedacosDe pedacos(bytes, 256);
    Contador c;
    PacoteDadosXML::le(pedacos, c);
    EXPECT_EQ(c.valores.size(), 5000);
    EXPECT_LT(pedacos.maiorMantido, 64);
}

// Random changes to a packet, read whole and in pieces of random sizes.
TEST(PacoteEmPedacos, ChangedBytesReadInPiecesAsWhole) {
    const QByteArray base = LeFixturePacote("receita_anual_modificada.xml");
    const char especiais[] = "<>/=\"'&;#?!- \x00\xEF\xBB\xBF\x96";
    std::mt19937 gerador(20250101);
    for (int i = 0; i < 3000; ++i) {
        QByteArray b = base;
        const int trocas = 1 + int(gerador() % 4);
        for (int k = 0; k < trocas; ++k) {
            const auto pos = qsizetype(gerador() % b.size());
            if (gerador() % 2)
                b[pos] = especiais[gerador() % (sizeof especiais - 1)];
            else
                b.remove(pos, 1 + qsizetype(gerador() % 8));
        }
        const auto inteiro = LidoPor([&] { return LePacote(b); });
        PedacosDe pedacos(b, 1 + qsizetype(gerador() % 40), gerador() % 2, gerador() % 2);
        const auto lido = LidoPor([&] { return LePacote(pedacos); });
        ASSERT_EQ(lido.second, inteiro.second) << b.toStdString();
        ASSERT_TRUE(lido.first == inteiro.first) << b.toStdString();
    }
}

// ---------------------------------------------------------------- the file's pieces

void Grava(const QString& caminho, const QByteArray& dados, QIODevice::OpenMode modo) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(modo));
    ASSERT_EQ(f.write(dados), dados.size());
}

struct CasoArquivo {
    const char* descricao;
    QByteArray conteudo;
    // Done to the file after its first piece was read.
    std::function<void(const QString&)> mudanca;
    QByteArray lido; // the bytes that come in the pieces, in order
};

class ArquivoEmPedacos : public ::testing::TestWithParam<CasoArquivo> {};

// The file read in pieces of 8 bytes: a piece keeps what the reader asks it to keep and takes
// the bytes that follow from the file as it stands when they are read.
TEST_P(ArquivoEmPedacos, PiecesCarryTheFileAsItIsWhenRead) {
    const auto& c = GetParam();
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath("p.xml");
    Grava(caminho, c.conteudo, QIODevice::WriteOnly);
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    BytesDoArquivo bytes(arquivo, caminho, 8);
    QByteArray lido;
    FontePacote::Pedaco p = bytes.continua(0);
    lido += p.bytes.toByteArray();
    if (c.mudanca)
        c.mudanca(caminho);
    for (int pedidos = 0; !p.ultimo; ++pedidos) {
        ASSERT_LT(pedidos, 100);
        // One byte kept each time: it comes back at the start of the next piece.
        const char guardado = p.bytes.isEmpty() ? 0 : p.bytes.back();
        p = bytes.continua(p.bytes.isEmpty() ? 0 : 1);
        ASSERT_GE(p.bytes.size(), 1);
        EXPECT_EQ(p.bytes.front(), guardado);
        EXPECT_EQ(p.bytes.data()[p.bytes.size()], '\0');
        lido += p.bytes.sliced(1).toByteArray();
    }
    EXPECT_EQ(lido, c.lido) << c.descricao;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ArquivoEmPedacos,
    ::testing::Values(CasoArquivo{"empty", "", {}, ""},
                      CasoArquivo{"several pieces",
                                  "0123456789abcdefghijKLMNOPQRSTUVWXYZ",
                                  {},
                                  "0123456789abcdefghijKLMNOPQRSTUVWXYZ"},
                      CasoArquivo{"grows while read", "0123456789abcdef",
                                  [](const QString& c) { Grava(c, "ghijkl", QIODevice::Append); },
                                  "0123456789abcdefghijkl"},
                      CasoArquivo{"shrinks while read", "0123456789abcdefghij",
                                  [](const QString& c) { QFile::resize(c, 11); }, "0123456789a"},
                      CasoArquivo{"replaced while read", "0123456789abcdefghij",
                                  [](const QString& c) {
                                      Grava(c, "ABCDEFGHIJKLMNOPQRSTUVWX",
                                            QIODevice::WriteOnly | QIODevice::Truncate);
                                  },
                                  "01234567IJKLMNOPQRSTUVWX"}));

// A piece that must keep more than half of what it holds is read into a larger buffer.
TEST(ArquivoEmPedacos, APieceThatKeepsItAllGrows) {
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath("p.xml");
    const QByteArray conteudo = QByteArray("0123456789").repeated(10);
    Grava(caminho, conteudo, QIODevice::WriteOnly);
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    BytesDoArquivo bytes(arquivo, caminho, 8);
    FontePacote::Pedaco p = bytes.continua(0);
    while (!p.ultimo)
        p = bytes.continua(p.bytes.size());
    EXPECT_EQ(p.bytes.toByteArray(), conteudo);
}

// The file's pieces, counting the bytes taken from it; reading on past `limite` fails the test's
// load instead of taking the memory a reader that reads on would take.
class BytesContados : public FontePacote {
public:
    BytesContados(FontePacote& fonte, qsizetype limite) : fonte_(fonte), limite_(limite) {}
    Pedaco continua(qsizetype mantidos) override {
        const Pedaco p = fonte_.continua(mantidos);
        lidos += p.bytes.size() - std::min(mantidos, anterior_);
        anterior_ = p.bytes.size();
        maiorPedaco = std::max(maiorPedaco, p.bytes.size());
        ++pedidos;
        if (lidos > limite_)
            throw platform::Error(QStringLiteral("read on past the limit"));
        return p;
    }
    bool reiniciavel() const override { return fonte_.reiniciavel(); }
    void ateProximo(QByteArrayView literal) override { fonte_.ateProximo(literal); }
    void recomeca() override {
        fonte_.recomeca();
        anterior_ = 0;
        ++recomecos;
    }
    qsizetype lidos = 0;
    qsizetype maiorPedaco = 0;
    int pedidos = 0;
    int recomecos = 0;

private:
    FontePacote& fonte_;
    qsizetype limite_;
    qsizetype anterior_ = 0;
};

class CargaEmPedacos : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pasta_.isValid()); }
    QString Caminho(const QString& nome) const { return pasta_.filePath(nome); }
    // The table `bytes` make, loaded from bytes and from a file: the same records and log.
    static void EsperaIguais(ClientDataSet& doArquivo, const QByteArray& bytes) {
        ClientDataSet dosBytes;
        CarregaBytesPacote(dosBytes, bytes);
        ASSERT_EQ(doArquivo.storedRecords().size(), dosBytes.storedRecords().size());
        for (size_t r = 0; r < dosBytes.storedRecords().size(); ++r) {
            ASSERT_EQ(doArquivo.storedRecords()[r].status, dosBytes.storedRecords()[r].status);
            ASSERT_EQ(doArquivo.storedRecords()[r].values, dosBytes.storedRecords()[r].values) << r;
        }
        EXPECT_EQ(doArquivo.changeLog(), dosBytes.changeLog());
        EXPECT_EQ(doArquivo.fieldCount(), dosBytes.fieldCount());
    }
    QTemporaryDir pasta_;
};

// Files larger than the process's buffer: a row longer than the buffer, and a UTF-8 declaration
// (known to hold only from the whole file) whose only byte that is not UTF-8 sits near the end.
TEST_F(CargaEmPedacos, FilesLargerThanTheBufferLoadAsTheirBytes) {
    QByteArray linhas;
    for (int i = 0; i < 80000; ++i)
        linhas += "<ROW A=\"c\xC3\xA7" + QByteArray::number(i) + "\" N=\"" + QByteArray::number(i) +
                  ".5\"/>";
    const QByteArray longa = "<ROW A=\"" + QByteArray(3 << 20, 'x') + "\" N=\"1\"/>";
    const QByteArray declaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    for (const QByteArray& bytes : {Pacote(linhas + longa + linhas), Pacote(linhas, declaracao),
                                    Pacote(linhas + "<ROW A=\"\xE7\"/>", declaracao)}) {
        ASSERT_GT(bytes.size(), 2 * BytesDoArquivo::PedacoPadrao);
        Grava(Caminho("grande.xml"), bytes, QIODevice::WriteOnly | QIODevice::Truncate);
        ClientDataSet t;
        CarregaPacoteDadosXML(t, Caminho("grande.xml"));
        EsperaIguais(t, bytes);
    }
}

// A head longer than the buffer (a long change log) is read again once, in a piece of the size
// it needs, not in pieces that double until it fits; the rows after it in pieces of the usual
// size.
TEST_F(CargaEmPedacos, AHeadLongerThanTheBufferGrowsThePieceOnceToItsEnd) {
    QByteArray log, linhas;
    for (int i = 1; log.size() < 3 * BytesDoArquivo::PedacoPadrao; ++i) {
        log += QByteArray::number(i) + " 0 4 ";
        linhas += "<ROW RowState=\"4\" A=\"" + QByteArray::number(i) + "\"/>";
    }
    const QByteArray bytes = Pacote(linhas, {}, "<PARAMS CHANGE_LOG=\"" + log.trimmed() + "\"/>");
    const qsizetype cabeca = bytes.indexOf("</METADATA>") + 11;
    Grava(Caminho("p.xml"), bytes, QIODevice::WriteOnly);
    QFile arquivo(Caminho("p.xml"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    BytesDoArquivo doArquivo(arquivo, Caminho("p.xml"));
    BytesContados contados(doArquivo, 2 * bytes.size());
    // What the head took, and then the largest piece of the rows.
    struct NaCabeca : ReceptorPacote {
        BytesContados& fonte;
        int pedidos = 0;
        qsizetype maiorPedaco = 0;
        explicit NaCabeca(BytesContados& f) : fonte(f) {}
        void metadados(const PacoteDadosXML&) override {
            pedidos = fonte.pedidos;
            maiorPedaco = std::exchange(fonte.maiorPedaco, 0);
        }
        void linha(const LinhaPacoteLida&) override {}
    } receptor(contados);
    PacoteDadosXML::le(contados, receptor);
    EXPECT_EQ(receptor.pedidos, 2);
    EXPECT_GE(receptor.maiorPedaco, cabeca);
    EXPECT_LE(receptor.maiorPedaco, cabeca + 8192);
    // The rows are read in pieces of the usual size again.
    EXPECT_LE(contados.maiorPedaco, BytesDoArquivo::PedacoPadrao);
    EXPECT_LE(contados.lidos, bytes.size());
}

// A pipe has no size: it is read to its end, in whatever parts the writer sends.
TEST_F(CargaEmPedacos, PipeLoadsAsItsBytes) {
    QByteArray linhas;
    for (int i = 0; i < 20000; ++i)
        linhas +=
            "<ROW A=\"" + QByteArray::number(i % 7) + "\" N=\"" + QByteArray::number(i) + "\"/>";
    const QByteArray bytes = Pacote(linhas);
    const QByteArray fila = QFile::encodeName(Caminho("fila.xml"));
    ASSERT_EQ(mkfifo(fila.constData(), 0600), 0);
    std::thread escritor([&] {
        const int fd = ::open(fila.constData(), O_WRONLY);
        for (qsizetype feito = 0; fd >= 0 && feito < bytes.size();) {
            const auto n = ::write(fd, bytes.constData() + feito,
                                   size_t(std::min<qsizetype>(bytes.size() - feito, 999)));
            if (n <= 0)
                break;
            feito += n;
        }
        ::close(fd);
    });
    ClientDataSet t;
    CarregaPacoteDadosXML(t, Caminho("fila.xml"));
    escritor.join();
    EsperaIguais(t, bytes);
}

// A read error (a file the system lets open but not read) is reported with the system's reason
// and leaves the table closed.
TEST_F(CargaEmPedacos, ReadErrorIsReportedAndLeavesTheTableClosed) {
    ClientDataSet t;
    CriaTabelaReceita(t);
    ASSERT_TRUE(t.active());
    const QString m = MensagemDeErro([&] { CarregaPacoteDadosXML(t, "/proc/self/mem"); });
    EXPECT_EQ(m,
              QStringLiteral("Cannot open file \"/proc/self/mem\". %1").arg(qt_error_string(EIO)));
    EXPECT_FALSE(t.active());
}

// Loads that overlap (another thread loading while one is under way) each read their own file.
TEST_F(CargaEmPedacos, LoadsOnTwoThreadsAtOnceReadTheirOwnFiles) {
    QByteArray linhas[2];
    for (int i = 0; i < 40000; ++i) {
        linhas[0] += "<ROW A=\"a" + QByteArray::number(i) + "\"/>";
        linhas[1] += "<ROW A=\"b" + QByteArray::number(i % 100) + "\" N=\"2\"/>";
    }
    const QByteArray bytes[2] = {Pacote(linhas[0]), Pacote(linhas[1])};
    const QString caminhos[2] = {Caminho("a.xml"), Caminho("b.xml")};
    for (int k = 0; k < 2; ++k)
        Grava(caminhos[k], bytes[k], QIODevice::WriteOnly);
    ClientDataSet t[2];
    std::thread outra([&] {
        for (int vez = 0; vez < 5; ++vez)
            CarregaPacoteDadosXML(t[1], caminhos[1]);
    });
    for (int vez = 0; vez < 5; ++vez)
        CarregaPacoteDadosXML(t[0], caminhos[0]);
    outra.join();
    for (int k = 0; k < 2; ++k)
        EsperaIguais(t[k], bytes[k]);
}

struct CasoUtf8 {
    const char* descricao;
    // Puts its bytes into a UTF-8 packet of several pieces; false when it could not.
    std::function<bool(QByteArray&)> muda;
    int recomecos; // how many times the file is read again from its start
};

class Utf8EmPedacos : public ::testing::TestWithParam<CasoUtf8> {};

// A file declared UTF-8 is read through the process's buffer, checked as it comes and read
// again in the code page only when a byte that is not UTF-8 turns up: the outcome is the whole
// bytes', and no piece is larger than the buffer.
TEST_P(Utf8EmPedacos, IsCheckedPieceByPieceAndReadAgainOnlyWhenItIsNot) {
    const auto& c = GetParam();
    QByteArray linhas;
    for (int i = 0; linhas.size() < 3 * BytesDoArquivo::PedacoPadrao; ++i)
        linhas +=
            "<ROW A=\"" + QByteArray(40, 'x') + "\xC3\xA7\" N=\"" + QByteArray::number(i) + "\"/>";
    QByteArray bytes;
    for (int folga = 0; bytes.isEmpty() && folga < 64; ++folga) {
        bytes =
            Pacote(linhas, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + QByteArray(folga, ' '));
        if (!c.muda(bytes))
            bytes.clear();
    }
    ASSERT_FALSE(bytes.isEmpty());
    const auto inteiro = LidoPor([&] { return LePacote(bytes); });
    ASSERT_EQ(inteiro.second, QString());

    QTemporaryDir pasta;
    const QString caminho = pasta.filePath("p.xml");
    Grava(caminho, bytes, QIODevice::WriteOnly);
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    BytesDoArquivo doArquivo(arquivo, caminho);
    BytesContados contados(doArquivo, 8 * BytesDoArquivo::PedacoPadrao);
    const auto lido = LidoPor([&] { return LePacote(contados); });
    EXPECT_EQ(lido.second, QString());
    EXPECT_TRUE(lido.first == inteiro.first);
    EXPECT_LE(contados.maiorPedaco, BytesDoArquivo::PedacoPadrao);
    EXPECT_EQ(contados.recomecos, c.recomecos);
}

// Puts `b` at the first "x" from `de` on.
bool PoeEmX(QByteArray& bytes, qsizetype de, char b) {
    const qsizetype i = bytes.indexOf('x', de);
    if (i < 0)
        return false;
    bytes[i] = b;
    return true;
}

// The first piece ends between `a` and `b`, where two "x" stood.
bool PoeNoFimDoPrimeiro(QByteArray& bytes, char a, char b) {
    const qsizetype i = BytesDoArquivo::PedacoPadrao;
    if (bytes[i - 1] != 'x' || bytes[i] != 'x')
        return false;
    bytes[i - 1] = a;
    bytes[i] = b;
    return true;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Utf8EmPedacos,
    ::testing::Values(
        CasoUtf8{"all UTF-8", [](QByteArray&) { return true; }, 0},
        CasoUtf8{"a byte that is not, in the first piece",
                 [](QByteArray& b) { return PoeEmX(b, 2000, '\xE7'); }, 0},
        CasoUtf8{
            "a byte that is not, after the first piece",
            [](QByteArray& b) { return PoeEmX(b, BytesDoArquivo::PedacoPadrao + 1000, '\xE7'); },
            1},
        CasoUtf8{"a character begun at the end of the first piece that the next cannot go on",
                 [](QByteArray& b) { return PoeNoFimDoPrimeiro(b, '\xC3', 'x'); }, 1},
        CasoUtf8{"a character split by the end of the first piece",
                 [](QByteArray& b) { return PoeNoFimDoPrimeiro(b, '\xC3', '\xA7'); }, 0},
        CasoUtf8{"a byte that is not, in the last row",
                 [](QByteArray& b) { return PoeEmX(b, b.lastIndexOf("<ROW "), '\xE7'); }, 1},
        CasoUtf8{"a byte that is not, after the end of the packet",
                 [](QByteArray& b) {
                     b += "\n\xE7";
                     return true;
                 },
                 1}));

// ---------------------------------------------------------------- spoiled files

struct CasoEstragado {
    const char* descricao;
    QByteArray inicio;
    qint64 tamanho; // the file is made this long with zeros, holes on disk
};

class ArquivoEstragado : public ::testing::TestWithParam<CasoEstragado> {};

// A fault in what was read ends the read: the rest of the file is not taken in.
TEST_P(ArquivoEstragado, IsRefusedWithoutReadingOnPastTheFault) {
    const auto& c = GetParam();
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath("p.xml");
    Grava(caminho, c.inicio, QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::resize(caminho, c.tamanho));
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    BytesDoArquivo bytes(arquivo, caminho);
    BytesContados contados(bytes, 4 * BytesDoArquivo::PedacoPadrao);
    Contador receptor;
    EXPECT_EQ(MensagemDeErro([&] { PacoteDadosXML::le(contados, receptor); }),
              "Mismatch in datapacket.");
    EXPECT_LE(contados.lidos, BytesDoArquivo::PedacoPadrao);
    arquivo.close();
    ClientDataSet t;
    EXPECT_EQ(MensagemDeErro([&] { CarregaPacoteDadosXML(t, caminho); }),
              "Mismatch in datapacket.");
}

QByteArray LinhasAte(qsizetype tamanho) {
    QByteArray linhas;
    for (int i = 0; linhas.size() < tamanho; ++i)
        linhas +=
            "<ROW A=\"valor " + QByteArray::number(i) + "\" N=\"" + QByteArray::number(i) + "\"/>";
    return linhas;
}

constexpr qint64 DoisGB = qint64(2) << 30;

INSTANTIATE_TEST_SUITE_P(
    Casos, ArquivoEstragado,
    ::testing::Values(
        CasoEstragado{"table cut before the end of ROWDATA, then zeros",
                      Pacote("<ROW A=\"1\"/><ROW A=\"2\"/>").chopped(23), DoisGB},
        CasoEstragado{"zeros only", "", DoisGB},
        CasoEstragado{"a spoiled first row in a table larger than the buffer",
                      Pacote("<ROW A=\"1\"/ >" + LinhasAte(3 * BytesDoArquivo::PedacoPadrao)),
                      4 * BytesDoArquivo::PedacoPadrao},
        CasoEstragado{"a head that breaks off into zeros",
                      "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" +
                          Campos,
                      DoisGB}));

#if !defined(__SANITIZE_ADDRESS__)
// The address space the process may still take is bounded while it lives.
class LimiteDeMemoria {
public:
    explicit LimiteDeMemoria(qsizetype folga) {
        getrlimit(RLIMIT_AS, &antes_);
        QFile statm(QStringLiteral("/proc/self/statm"));
        const bool aberto = statm.open(QIODevice::ReadOnly);
        const qint64 paginas = aberto ? statm.readLine().split(' ').value(0).toLongLong() : 0;
        rlimit novo = antes_;
        novo.rlim_cur = rlim_t(paginas * sysconf(_SC_PAGESIZE) + folga);
        ativo_ = paginas > 0 && setrlimit(RLIMIT_AS, &novo) == 0;
    }
    ~LimiteDeMemoria() { setrlimit(RLIMIT_AS, &antes_); }
    bool ativo() const { return ativo_; }

private:
    rlimit antes_{};
    bool ativo_ = false;
};

// A load that needs more memory than the system gives (a row that may still go on for 2 GB) fails
// with the file's message and the system's reason, and leaves the table closed.
TEST_F(CargaEmPedacos, LoadBeyondTheMemoryGivenFailsWithTheFilesMessage) {
    const QString caminho = Caminho("longa.xml");
    Grava(caminho, Pacote("").chopped(23) + "<ROW A=\"", QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::resize(caminho, DoisGB));
    ClientDataSet t;
    CriaTabelaReceita(t);
    QString m;
    {
        LimiteDeMemoria limite(qsizetype(64) << 20);
        ASSERT_TRUE(limite.ativo());
        m = MensagemDeErro([&] { CarregaPacoteDadosXML(t, caminho); });
    }
    EXPECT_EQ(m,
              QStringLiteral("Cannot open file \"%1\". %2").arg(caminho, qt_error_string(ENOMEM)));
    EXPECT_FALSE(t.active());
}
#endif

} // namespace
