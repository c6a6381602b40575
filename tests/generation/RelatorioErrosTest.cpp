// The error memo's blocks and the inconsistency report's pages, drawn into PDF files by the same
// code that draws the print preview and read back with pdftotext.
#include "generation/RelatorioErros.h"
#include "ApoioPdf.h"
#include "FullFileSystem.h"
#include "platform/Errors.h"
#include "platform/files/SystemError.h"

#include <QDir>
#include <QFontInfo>
#include <QPageRanges>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using apoiopdf::mm;

// ---------------------------------------------------------------- ESCREVE_ERRO's lines

const QString reguaProblema =
    QStringLiteral("====================== PROBLEMA ===================================");
// Both rulers are 67 characters long, the same width as the dash line that ends a solution block
// (checked below).
const QString reguaSolucao =
    QStringLiteral("SOLUCAO: ----------------------------------------------------------");
const QString tracos(67, QLatin1Char('-'));

// "P" gives the problem ruler followed by the message. "S" gives the solution ruler, the message,
// the dash line and an empty string, so the blocks joined with '\n' end in a newline. Any other
// type yields no lines at all.
TEST(LinhasErro, problem_solution_and_nothing_for_any_other_type) {
    EXPECT_EQ(reguaProblema.size(), 67);
    EXPECT_EQ(reguaSolucao.size(), 67);
    const struct {
        const char* tipo;
        QStringList linhas;
    } casos[] = {
        {"P", {reguaProblema, "Conta sem código"}},
        {"S", {reguaSolucao, "Conta sem código", tracos, ""}},
        // compared exactly
        {"p", {}},
        {"s", {}},
        {"", {}},
        {"P ", {}},
        {"PS", {}},
    };
    // Each type is streamed with its failure, so a broken case can be told apart from the others.
    for (const auto& c : casos)
        EXPECT_EQ(LinhasErro("Conta sem código", QString::fromUtf8(c.tipo)), c.linhas) << c.tipo;
}

// ---------------------------------------------------------------- fonts

TEST(FontesRelatorio, families_that_debian_ships_at_the_reports_sizes) {
    // QFontInfo reports the font that was actually matched, while the QFont keeps the size that
    // was asked for; so the families are checked through QFontInfo and the sizes through the QFont
    // itself.
    const QFontInfo fixa(FontesRelatorio::fixa(12, true));
    EXPECT_EQ(fixa.family(), "Liberation Mono");
    EXPECT_TRUE(fixa.fixedPitch());
    EXPECT_TRUE(fixa.bold());
    EXPECT_DOUBLE_EQ(FontesRelatorio::fixa(12, true).pointSizeF(), 12);
    const QFontInfo serifada(FontesRelatorio::serifada(8));
    EXPECT_EQ(serifada.family(), "Liberation Serif");
    EXPECT_DOUBLE_EQ(FontesRelatorio::serifada(8).pointSizeF(), 8);
    // "Courier New" by name, given its metric-compatible stand-in by fontconfig.
    const QFontInfo memo(FontesRelatorio::memo(10));
    // The memo font keeps the family it was asked for, but the font that is matched is a
    // different, fixed-pitch family.
    EXPECT_EQ(FontesRelatorio::memo(10).family(), "Courier New");
    EXPECT_EQ(memo.family(), "Liberation Mono");
    EXPECT_TRUE(memo.fixedPitch());
}

// ---------------------------------------------------------------- pages

class PaginasRelatorio : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    QString pdf;

    // The header labels are filled here because the later tests look for these exact texts in the
    // text pulled from the PDF.
    void SetUp() override {
        ASSERT_TRUE(pasta.isValid());
        pdf = pasta.filePath("relatorio.pdf");
        relatorio.lblNome = "Prefeitura Municipal de São João da Várzea";
        relatorio.lblEndereco = "Praça da Matriz, 100 - Centro";
        relatorio.lblCGC = "12.345.678/0001-90";
        relatorio.lblExercicio = "Exercício: 2025";
    }

    // Draws the report into a new PDF at pdf with the report's own page layout and returns
    // imprime's page count; the writer is local, so the file is closed by the time the caller
    // reads it.
    int desenha() {
        QPdfWriter escritor(pdf);
        escritor.setPageLayout(RelatorioErros::layoutPagina());
        return relatorio.imprime(escritor);
    }

    RelatorioErros relatorio;
};

// Writes the bytes only if the file opens and reports nothing on failure; it is used to put an old
// file under a name before printing.
void gravaArquivo(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly))
        f.write(dados);
}

// Memo text of n numbered lines.
QString linhasNumeradas(int n) {
    // The numbers are padded to three digits, so i = 7 gives "Linha 007 do memorando"; this keeps
    // a search for "Linha 120" from matching "Linha 12" and lets the regex below read exactly
    // three digits.
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QStringLiteral("Linha %1 do memorando").arg(i, 3, 10, QLatin1Char('0'));
    return l.join('\n');
}

TEST_F(PaginasRelatorio, page_layout_is_a4_portrait_with_quarter_inch_margins) {
    const QPageLayout l = RelatorioErros::layoutPagina();
    EXPECT_EQ(l.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(l.orientation(), QPageLayout::Portrait);
    EXPECT_EQ(l.margins(QPageLayout::Millimeter), QMarginsF(6.35, 6.35, 6.35, 6.35));
}

TEST_F(PaginasRelatorio, header_and_memo_on_one_page) {
    // The memo text is built from LinhasErro's blocks joined with newlines, as ESCREVE_ERRO would
    // leave it: a problem block followed by a solution block.
    relatorio.ppMemo1 = LinhasErro("Conta 4111 sem código SIOPS", "P").join('\n') + '\n' +
                        LinhasErro("Relacione a conta", "S").join('\n');
    ASSERT_EQ(desenha(), 1);
    const QString texto = apoiopdf::pagina(pdf, 1);
    for (const QString& esperado :
         {QString("Prefeitura Municipal de São João da Várzea"),
          QString("Praça da Matriz, 100 - Centro"), QString("12.345.678/0001-90"),
          QString("Exercício: 2025"), QString("RELATORIO DE ERROS EXPORTAÇÃO SAGRES"),
          RelatorioErros::textoPagina(1), reguaProblema, QString("Conta 4111 sem código SIOPS"),
          reguaSolucao, QString("Relacione a conta"), tracos})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n"
                                              << texto.toStdString();
    // textoPagina is also checked against a literal, so the contains() check above cannot pass on
    // whatever text it returns.
    EXPECT_EQ(RelatorioErros::textoPagina(1), "Página 1");
}

TEST_F(PaginasRelatorio, items_stand_at_their_positions_on_the_page) {
    relatorio.ppMemo1 = "Primeira";
    ASSERT_EQ(desenha(), 1);
    const auto palavras = apoiopdf::palavras(pdf);
    // Returns the first word equal to t; when there is none, it records a failure and returns an
    // empty Palavra, so the remaining items are still checked.
    auto acha = [&](const QString& t) {
        for (const auto& p : palavras)
            if (p.texto == t)
                return p;
        ADD_FAILURE() << "no word " << t.toStdString();
        return apoiopdf::Palavra{};
    };
    // Each item's top-left corner: the page margin (6.35 mm) plus its place in the band;
    // within a millimetre.
    const struct {
        const char* palavra;
        double esquerda, topo;
    } itens[] = {
        {"Prefeitura", 14.023, 10.319},
        {"Praça", 14.023, 15.610},
        {"12.345.678/0001-90", 14.023, 20.108},
        {"Exercício:", 55.563, 19.050},
        {"RELATORIO", 14.023, 24.606},
        {"Primeira", 10.054, 32.808 + 0.529}, // the detail band, under the header band
    };
    for (const auto& i : itens) {
        const auto p = acha(QString::fromUtf8(i.palavra));
        // Each expected position is the margin plus the item's offset in its band; for
        // "Prefeitura", 6.35 + 14.023 = 20.373 mm from the left, with a tolerance of 1 mm.
        EXPECT_NEAR(mm(p.xMin), 6.35 + i.esquerda, 1.0) << i.palavra;
        EXPECT_NEAR(mm(p.yMin), 6.35 + i.topo, 1.0) << i.palavra;
    }
    // The page number: right-aligned in its box, which ends at 175.684 + 10.054 mm.
    const auto numero = acha("1");
    EXPECT_NEAR(mm(numero.xMax), 6.35 + 175.684 + 10.054, 1.0);
    EXPECT_NEAR(mm(numero.yMin), 6.35 + 23.813, 1.0);
}

TEST_F(PaginasRelatorio, long_memo_goes_on_over_the_next_page_under_its_own_header) {
    relatorio.ppMemo1 = linhasNumeradas(120);
    // 120 memo lines do not fit on one page, so the report runs to two pages, and each page has
    // its header and page number.
    ASSERT_EQ(desenha(), 2);
    const QString p1 = apoiopdf::pagina(pdf, 1);
    const QString p2 = apoiopdf::pagina(pdf, 2);
    EXPECT_TRUE(p1.contains("Linha 001 do memorando"));
    EXPECT_TRUE(p1.contains("Página 1"));
    EXPECT_FALSE(p1.contains("Linha 120"));
    EXPECT_TRUE(p2.contains("Linha 120 do memorando"));
    EXPECT_TRUE(p2.contains("Página 2"));
    EXPECT_TRUE(p2.contains("Prefeitura Municipal de São João da Várzea"));
    EXPECT_TRUE(p2.contains("RELATORIO DE ERROS EXPORTAÇÃO SAGRES"));
    // Every line once, in order, none lost at the break.
    int anterior = 0;
    for (const QString& t : {p1, p2}) {
        static const QRegularExpression linha("Linha (\\d{3}) do memorando");
        for (auto it = linha.globalMatch(t); it.hasNext();) {
            const int n = it.next().captured(1).toInt();
            EXPECT_EQ(n, anterior + 1);
            anterior = n;
        }
    }
    EXPECT_EQ(anterior, 120);
}

TEST_F(PaginasRelatorio, only_the_pages_of_the_chosen_range_are_printed) {
    relatorio.ppMemo1 = linhasNumeradas(150); // three pages
    // The pages' texts, one string each (pdftotext ends every page with a form feed).
    auto textos = [&](const QPageRanges& faixas) {
        QPdfWriter escritor(pdf);
        escritor.setPageLayout(RelatorioErros::layoutPagina());
        escritor.setPageRanges(faixas);
        // imprime counts every page of the report, even when the printer is set to print only some
        // of them.
        EXPECT_EQ(relatorio.imprime(escritor), 3); // the report's pages, printed or not
        QStringList paginas = apoiopdf::pdftotext(pdf, {"-layout"}).split('\f');
        // The text ends with a form feed, so splitting on it leaves a trailing empty element,
        // which is dropped here.
        paginas.removeLast();
        return paginas;
    };
    // An empty QPageRanges means every page, which gives the reference text for each of the three
    // pages.
    const QStringList todas = textos({});
    ASSERT_EQ(todas.size(), 3);
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(todas[n - 1].contains(RelatorioErros::textoPagina(n))) << n;

    const struct {
        QList<QPair<int, int>> faixas;
        QList<int> paginas;
    } casos[] = {
        {{{2, 2}}, {2}},
        {{{2, 3}}, {2, 3}},
        {{{1, 1}, {3, 3}}, {1, 3}},
        {{{3, 9}}, {3}}, // beyond the last page
    };
    // A range beyond the last page prints only the pages that exist: for {3, 9}, only page 3 is
    // printed.
    for (const auto& c : casos) {
        QPageRanges faixas;
        for (const auto& [de, ate] : c.faixas)
            faixas.addRange(de, ate);
        const QStringList impressas = textos(faixas);
        ASSERT_EQ(impressas.size(), c.paginas.size()) << faixas.toString().toStdString();
        // Each printed page exactly as in the whole report: header, number and memo lines.
        for (int i = 0; i < c.paginas.size(); ++i)
            EXPECT_EQ(impressas[i], todas[c.paginas[i] - 1]) << faixas.toString().toStdString();
    }
}

TEST_F(PaginasRelatorio, lines_too_long_for_the_memo_break_at_any_character) {
    // 84 characters of 6 points fill the 178.594 mm of the memo.
    const QString palavras = QString("palavra ").repeated(15).trimmed();
    relatorio.ppMemo1 = palavras;
    ASSERT_EQ(desenha(), 1);
    QStringList linhas;
    // Only the memo lines are kept (those starting with "palavra" or with the split-off "vra"), so
    // the header lines are not counted.
    for (const QString& l : apoiopdf::pdftotext(pdf, {}).split('\n'))
        if (l.startsWith("palavra") || l.startsWith("vra"))
            linhas << l;
    ASSERT_EQ(linhas.size(), 2) << linhas.join("|").toStdString();
    EXPECT_EQ(linhas[0], QString("palavra ").repeated(10) + "pala"); // inside a word
    // When the two lines are joined again they give the original text exactly, so no character is
    // lost or added where the line breaks.
    EXPECT_EQ(linhas[0] + linhas[1], palavras);
}

TEST_F(PaginasRelatorio, empty_memo_prints_the_header_alone) {
    // With an empty ppMemo1 the report still makes one page with its header and its page number.
    ASSERT_EQ(desenha(), 1);
    const QString texto = apoiopdf::pagina(pdf, 1);
    EXPECT_TRUE(texto.contains("RELATORIO DE ERROS EXPORTAÇÃO SAGRES"));
    EXPECT_TRUE(texto.contains("Página 1"));
}

// ---------------------------------------------------------------- printed to a file

// The print dialog's "print to file": the PDF is written whole under the chosen name.
class ImpressaoEmArquivo : public PaginasRelatorio {
protected:
    // Prints through imprimeNaImpressora on a high-resolution QPrinter set to PDF output, which is
    // the print dialog's "print to file" route, and returns the page count.
    int imprimeEm(const QString& arquivo) {
        QPrinter impressora(QPrinter::HighResolution);
        impressora.setPageLayout(RelatorioErros::layoutPagina());
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(arquivo);
        return relatorio.imprimeNaImpressora(impressora);
    }
    // Hidden entries are listed too, so a temporary or partly written file left in the folder
    // would show up in the comparison.
    QStringList arquivos() const {
        return QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(ImpressaoEmArquivo, pages_go_to_the_file_as_drawn_replacing_an_old_one) {
    relatorio.ppMemo1 = linhasNumeradas(120);
    // An old file is put under the target name first; afterwards there are two form feeds (two
    // pages) and only relatorio.pdf in the folder, so the new PDF replaced it under the same name.
    gravaArquivo(pdf, "antigo");
    EXPECT_EQ(imprimeEm(pdf), 2);
    const QString texto = apoiopdf::pdftotext(pdf, {"-layout"});
    EXPECT_EQ(texto.count('\f'), 2);
    EXPECT_TRUE(texto.contains("Página 2"));
    EXPECT_TRUE(texto.contains("Linha 120 do memorando"));
    EXPECT_EQ(arquivos(), QStringList{"relatorio.pdf"});
}

// A name the report may not be written under: nothing is written and the message says why. A
// reader holds the pipe open, so that a writer that opened it would not wait.
struct CasoPdfRecusado {
    const char* caso;
    QString nome;
    bool pipe, pastaNoNome;
    // pipe creates a FIFO at the name; pastaNoNome creates a directory at the name.
    const char* motivo; // null: the system's "is a directory"
};

class PdfRecusado : public ImpressaoEmArquivo,
                    public ::testing::WithParamInterface<CasoPdfRecusado> {};

TEST_P(PdfRecusado, writes_nothing_and_says_why) {
    const CasoPdfRecusado& c = GetParam();
    const QString arquivo = pasta.filePath(c.nome);
    int leitor = -1;
    if (c.pipe) {
        ASSERT_EQ(mkfifo(QFile::encodeName(arquivo).constData(), 0666), 0);
        // O_NONBLOCK lets the read end open even though no writer is present, and lets the read
        // below return at once.
        leitor = open(QFile::encodeName(arquivo).constData(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(leitor, 0);
    }
    if (c.pastaNoNome) {
        ASSERT_TRUE(QDir().mkpath(arquivo));
    }
    const QStringList antes = arquivos();
    QString escapado = arquivo;
    // The expected message shows a newline in the name as the text \x0a.
    escapado.replace("\n", "\\x0a");
    const QString motivo = c.motivo ? QString::fromUtf8(c.motivo) : platform::systemReason(EISDIR);
    try {
        imprimeEm(arquivo);
        // Getting here means imprimeEm returned without throwing, which this case counts as a
        // failure.
        ADD_FAILURE() << "printed";
    } catch (const platform::Error& e) {
        EXPECT_EQ(
            e.message(),
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(escapado, motivo));
    }
    if (leitor >= 0) {
        char lido[8];
        // A read of 0 bytes means nothing was written into the pipe.
        EXPECT_EQ(read(leitor, lido, sizeof lido), 0); // no writer ever opened it
        close(leitor);
    }
    // The listing taken before printing must be unchanged, so the refused print created no file of
    // any kind.
    EXPECT_EQ(arquivos(), antes);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PdfRecusado,
    ::testing::Values(
        CasoPdfRecusado{"quebra_de_linha", "erros\nnovo.pdf", false, false,
                        "O nome contém uma quebra de linha ou outro caractere de controle"},
        CasoPdfRecusado{"pipe", "fila.pdf", true, false, "É um pipe (FIFO), não um arquivo comum"},
        CasoPdfRecusado{"pasta", "pasta.pdf", false, true, nullptr}),
    [](const auto& info) { return std::string(info.param.caso); });

// A full disk half way through the PDF (a small file system of a child process's own): the
// system's reason, no cut file under the name, an old file kept byte for byte.
TEST_F(ImpressaoEmArquivo, full_disk_leaves_no_cut_pdf_and_keeps_an_old_one) {
    // 2000 memo lines make the PDF large enough to fill the small file system partway through
    // writing it.
    relatorio.ppMemo1 = linhasNumeradas(2000);
    const QString folder = pasta.path();
    const QString antigo = folder + "/antigo.pdf";
    const QString novo = folder + "/novo.pdf";
    const QString motivo = platform::systemReason(ENOSPC);
    // The lambda runs with a small file system mounted at folder and returns a code; each failure
    // has its own nonzero code, which the message below spells out.
    const int codigo = testsupport::onSmallFileSystem(folder, [&] {
        gravaArquivo(antigo, "antigo");
        // Both an existing name and a new name must fail with the system's no-space reason; a
        // successful print returns 1 at once.
        for (const QString& arquivo : {antigo, novo}) {
            try {
                imprimeEm(arquivo);
                return 1;
            } catch (const platform::Error& e) {
                if (e.message() != QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                                       .arg(arquivo, motivo))
                    return 2;
            }
        }
        // The old file must still hold exactly the bytes written before the print.
        QFile f(antigo);
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != "antigo")
            return 3;
        // Only antigo.pdf may remain: there is no cut novo.pdf and no temporary file.
        if (QDir(folder).entryList(QDir::Files | QDir::Hidden) != QStringList{"antigo.pdf"})
            return 4;
        return 0;
    });
    // NoMount means the small file system could not be mounted, so the test is skipped rather than
    // failed.
    if (codigo == testsupport::NoMount)
        GTEST_SKIP() << "no right to mount a small file system here (needs the superuser)";
    EXPECT_EQ(codigo, 0) << "1: printed, 2: another message, 3: the old file changed, 4: a file "
                            "was left";
}

} // namespace
