// The SIOPS code pick list: its search as a plain function, the colours of its cells, and the
// dialog's wiring on the offscreen platform.
#include "CampoJanela.h"
#include "relationship/ULista.h"

#include "FixtureDatabase.h"
#include "ScriptedResponder.h"
#include "TextoVisivel.h"
#include "datapacket/ArquivoPacote.h"
#include "platform/Errors.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

using platform::ClientDataSet;
using platform::FieldDef;
using platform::FieldType;
using platform::StoredRecord;
using platform::Value;

using testsupport::campo;

namespace {

// ---- a small list, in file order (not in code order), with the cases of the search

struct Linha {
    const char* codigo;
    const char* descricao;
    const char* chave;
    const char* tag;
};

// Rows are listed in file order, not CODIGO order, so the index set in carregaLista has to sort
// them. Code rows carry a "#"-prefixed CHAVE. The title rows such as "4", "41", "417" and
// "413210000" carry "N" or an empty key, and the painting tests tint exactly those keys.
const Linha linhasLista[] = {
    {"4", "RECEITAS CORRENTES", "", ""},
    {"417", "TRANSFERÊNCIAS CORRENTES", "", ""},
    {"411125001", "Imposto sobre a Propriedade Predial e Territorial Urbana - IPTU", "#1", "1"},
    {"41", "RECEITA DE IMPOSTOS", "N", ""},
    {"417213301", "Transferências do SUS - Atenção Básica", "#3", "1"},
    {"417213300", "Transferências de Recursos do SUS - Custeio", "#3", "1"},
    {"419229900", "Contribuição D'Água", "#1", "1"},
    {"413210000", "AÇÕES E SERVIÇOS PÚBLICOS DE SAÚDE", "N", "1"},
    {"49721010200", "Dedução de Receita para Formação do FUNDEB - FPM", "#4", "1"},
};

// The list as the pick list declares it: five fixed-length fields, in CODIGO order.
void carregaLista(ClientDataSet& lista) {
    // Five String columns in the order TIPO, CODIGO, DESCRICAO, CHAVE, TAG. Each record below
    // gives its values by position in that same order, so the two lists must change together.
    std::vector<FieldDef> campos;
    for (const auto& [nome, largura] :
         {std::pair{"TIPO", 30}, {"CODIGO", 30}, {"DESCRICAO", 255}, {"CHAVE", 30}, {"TAG", 30}})
        campos.emplace_back(QString::fromLatin1(nome), FieldType::String, largura, true);
    std::vector<StoredRecord> registros;
    // Every row is stored as unchanged and with TIPO "2", so the freshly loaded list has no
    // pending change; the no-new-rows test compares changeCount against 0 for this reason.
    for (const Linha& l : linhasLista)
        registros.push_back(
            {platform::StatusUnchanged,
             {QStringLiteral("2"), QString::fromUtf8(l.codigo), QString::fromUtf8(l.descricao),
              QString::fromUtf8(l.chave), QString::fromUtf8(l.tag)}});
    // The index is set before loadData so the rows come out sorted by CODIGO: "4", "41",
    // "411125001", "413210000", "417" and so on. "41", fourth in the file, becomes second. The
    // search cases list their expected codes in this order.
    lista.setIndexFieldNames(QStringLiteral("CODIGO"));
    lista.loadData(std::move(campos), std::move(registros), {});
}

// Collects the CODIGO of each row that the current filter lets through, walking from first to eof.
// It then puts the cursor back, so a caller's current row survives the walk and checks made before
// or after it agree.
QStringList visiveis(ClientDataSet& lista) {
    QStringList out;
    const int atual = lista.recNo();
    for (lista.first(); !lista.eof(); lista.next())
        out << lista.fieldByName(QStringLiteral("CODIGO")).asString();
    // recNo is 0 when nothing is visible, and then there is no row to go back to, so nothing is
    // restored.
    if (atual > 0)
        lista.setRecNo(atual);
    return out;
}

// ---------------------------------------------------------------- search

TEST(PesquisaLista, filter_expressions_of_the_two_boxes) {
    // One row per case: the code box, the description box, the expected filter expression and
    // whether filtering is switched on.
    struct Caso {
        const char* codigo;
        const char* descricao;
        const char* expressao;
        bool ligado;
    } casos[] = {
        {"41", "", " CODIGO like '41%'", true},
        {"41", "sus", " CODIGO like '41%'", true}, // the code box decides
        {"", "sus", " Upper(Descricao) like '%SUS%'", true},
        {"", "saúde ç", " Upper(Descricao) like '%SAÚDE Ç%'", true},
        {"", "d'água", " Upper(Descricao) like '%D''ÁGUA%'", true},
        {"4'1", "", " CODIGO like '4''1%'", true},
        {" 4_%", "", " CODIGO like ' 4_%%'", true}, // untrimmed, wildcards kept
        {"", "", "", false},
    };
    // Each expression starts with a space. A non-empty code box wins over the description, so "41"
    // with "sus" gives only the CODIGO prefix. Quotes are doubled, so d'água becomes D''ÁGUA.
    // Spaces, '%' and '_' pass through as typed. Two empty boxes give an empty expression with the
    // filter off.
    for (const Caso& c : casos) {
        const FiltroLista f =
            FiltroPesquisaLista(QString::fromUtf8(c.codigo), QString::fromUtf8(c.descricao));
        EXPECT_EQ(f.expressao, QString::fromUtf8(c.expressao)) << c.codigo << "|" << c.descricao;
        EXPECT_EQ(f.ligado, c.ligado) << c.codigo << "|" << c.descricao;
    }
}

// Letters are upper-cased, accented ones included (ç to Ç, õ to Õ). Digits, spaces, '%', '_' and
// the quote stay as typed, which keeps typed wildcards working in the description search.
TEST(PesquisaLista, upper_casing_is_the_filter_engines) {
    EXPECT_EQ(MaiusculasPesquisa(QStringLiteral("az AZ 09 %_'")), QStringLiteral("AZ AZ 09 %_'"));
    EXPECT_EQ(MaiusculasPesquisa(QStringLiteral("saúde ção àéíõü")),
              QStringLiteral("SAÚDE ÇÃO ÀÉÍÕÜ"));
}

// Runs PesquisaLista on the sample list. The "41_2" case shows '_' standing for exactly one
// character. 413210000, 417213300, 417213301 and 419229900 have a 2 in the fourth place. 411125001
// has a 1 there and is left out.
TEST(PesquisaLista, search_cases) {
    struct Caso {
        const char* nome;
        const char* codigo;
        const char* descricao;
        QStringList esperados; // visible codes, in CODIGO order; the first is current
    } casos[] = {
        {"prefix only", "417", "", {"417", "417213300", "417213301"}},
        {"description only, any case", "", "sus", {"417213300", "417213301"}},
        {"description in the middle", "", "IMPOSTO", {"41", "411125001"}},
        {"both: the code decides", "49", "sus", {"49721010200"}},
        {"empty both: the whole list",
         "",
         "",
         {"4", "41", "411125001", "413210000", "417", "417213300", "417213301", "419229900",
          "49721010200"}},
        {"percent typed in the description", "", "imposto%urbana", {"411125001"}},
        {"percent typed in the code", "4%01", "", {"411125001", "417213301", "49721010200"}},
        {"underscore typed in the code",
         "41_2",
         "",
         {"413210000", "417213300", "417213301", "419229900"}},
        {"a quote is matched literally", "", "d'água", {"419229900"}},
        {"a quote in the code box", "4'", "", {}},
        {"accented text typed in lower case", "", "saúde", {"413210000"}},
        {"accented text stored in lower case", "", "ATENÇÃO", {"417213301"}},
        {"text is not trimmed", "417 ", "", {}},
        {"a prefix that matches nothing", "999", "", {}},
    };
    // A fresh list for each case, so a filter left by an earlier case cannot narrow a later one.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ClientDataSet lista;
        carregaLista(lista);
        // Row 5 in CODIGO order is "417". Starting there shows that the search moves the cursor to
        // the first visible row (recNo 1), or to 0 when nothing matches.
        lista.setRecNo(5);
        PesquisaLista(lista, QString::fromUtf8(c.codigo), QString::fromUtf8(c.descricao));
        EXPECT_EQ(lista.recNo(), c.esperados.isEmpty() ? 0 : 1);
        if (!c.esperados.isEmpty()) {
            EXPECT_EQ(lista.fieldByName(QStringLiteral("CODIGO")).asString(), c.esperados[0]);
        }
        EXPECT_EQ(visiveis(lista), c.esperados);
    }
}

// Each call builds the filter from its own two boxes alone. The empty call switches filtering off,
// brings all nine rows back and leaves the cursor on the first row.
TEST(PesquisaLista, a_new_search_replaces_the_filter_and_an_empty_one_lifts_it) {
    ClientDataSet lista;
    carregaLista(lista);
    PesquisaLista(lista, QStringLiteral("417"), QString());
    PesquisaLista(lista, QString(), QStringLiteral("custeio"));
    EXPECT_EQ(visiveis(lista), QStringList{QStringLiteral("417213300")});
    PesquisaLista(lista, QString(), QString());
    EXPECT_FALSE(lista.filtered());
    EXPECT_EQ(lista.recordCount(), int(std::size(linhasLista)));
    EXPECT_EQ(lista.recNo(), 1);
}

// Loads the receipt list from the fixture files. The CODIGO index sorts it, so 418000000, which
// the file lists after 419229900, shows before it.
TEST(PesquisaLista, the_real_code_list_is_shown_in_code_order) {
    TFLista dialogo;
    CarregaPacoteDadosXML(dialogo.cdsDados,
                          testsupport::fixturesDir() + QStringLiteral("/tabdef/SIOPS_RECEITA.XML"));
    // 418000000 follows 419229900 in the file.
    PesquisaLista(dialogo.cdsDados, QStringLiteral("41"), QString());
    EXPECT_EQ(
        visiveis(dialogo.cdsDados),
        (QStringList{"41", "411125001", "411125301", "411130501", "413210000", "417", "417210102",
                     "417213300", "417213301", "417213500", "418000000", "419229900"}));
}

TEST(PesquisaLista, the_list_binds_its_five_fields_by_name) {
    // The packet's header and tail are fixed. Only the TIPO and CODIGO declarations come from each
    // call, so each case differs in how those two fields are declared.
    const QByteArray cabeca = "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET "
                              "Version=\"2.0\"><METADATA><FIELDS>";
    const QByteArray resto = "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"255\"/>"
                             "<FIELD attrname=\"CHAVE\" fieldtype=\"string\" WIDTH=\"30\"/>"
                             "<FIELD attrname=\"TAG\" fieldtype=\"string\" WIDTH=\"30\"/>"
                             "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW TIPO=\"2\" "
                             "CODIGO=\"49\" DESCRICAO=\"D\" CHAVE=\"#\" TAG=\"1\" "
                             "EXTRA=\"x\"/></ROWDATA></DATAPACKET>";
    QTemporaryDir pasta;
    auto carrega = [&](const QByteArray& campos) {
        const QString arquivo = pasta.filePath(QStringLiteral("LISTA.XML"));
        QFile f(arquivo);
        // Truncate overwrites the previous case's file at the same path, so each load reads only
        // its own declarations.
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(cabeca + campos + resto);
        f.close();
        // A fresh dialog per call; its list holds the single row of this file, so a successful
        // load counts 1.
        TFLista dialogo;
        CarregaPacoteDadosXML(dialogo.cdsDados, arquivo);
        return dialogo.cdsDados.recordCount();
    };
    // Plain text fields, a field the list does not declare, attributes of its own: loaded.
    EXPECT_EQ(carrega("<FIELD attrname=\"EXTRA\" fieldtype=\"string\" WIDTH=\"5\" X=\"y\"/>"
                      "<FIELD attrname=\"TIPO\" fieldtype=\"string\" WIDTH=\"30\"/>"
                      "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/>"),
              1);
    // Caught by hand rather than with EXPECT_THROW, so the error's text can be compared. Reaching
    // ADD_FAILURE means the wider two-byte CODIGO was accepted.
    try {
        carrega("<FIELD attrname=\"TIPO\" fieldtype=\"string\" WIDTH=\"30\"/>"
                "<FIELD attrname=\"CODIGO\" fieldtype=\"string.uni\" WIDTH=\"60\"/>");
        ADD_FAILURE() << "a two-byte CODIGO was loaded";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Type mismatch for field 'CODIGO', expecting: "
                                              "string actual: string.uni"));
    }
}

// ---------------------------------------------------------------- painting

TEST(PinturaLista, colours_of_a_cell) {
    using E = EstadoCelula;
    // Odd positions take the darker stripe and even positions the lighter one. tingida marks rows
    // keyed exactly "N" or empty, and atual is the orange of the current row.
    const QColor impar(218, 218, 197), par(249, 249, 247), tingida(106, 181, 181),
        atual(255, 182, 108);
    struct Caso {
        int posicao;
        const char* chave;
        EstadosCelula estado;
        QColor fundo;
        bool negrito;
    } casos[] = {
        {1, "#1", {}, impar, false},
        {2, "#1", {}, par, false},
        {3, "#3", {}, impar, false},
        {3, "", {}, tingida, false},
        {4, "N", {}, tingida, false},
        {5, "N   ", {}, tingida, false}, // a fixed-length field's padding
        {1, "n", {}, impar, false},      // exactly "N"
        {2, "NN", {}, par, false},
        {2, "#1", E::Selecionada, atual, false},
        {2, "#1", E::Focada, atual, false},
        {1, "#1", E::Selecionada | E::Focada, atual, false},
        {3, "", E::Selecionada, atual, true}, // bold only on tinted current rows
        {4, "N", E::Selecionada | E::Focada, atual, true},
        {1, "#1", E::Selecionada | E::Fixa, impar, false}, // any other flag: not current
        {3, "", E::Focada | E::Fixa, tingida, false},
        {2, "", E::Fixa, tingida, false},
    };
    // CoresGridLista decides from the 1-based position, the CHAVE and the state flags. Parity
    // picks the stripe. An empty or "N" key tints the row, with trailing padding ignored and case
    // kept. A state of exactly Selecionada, Focada or both makes the row current. Bold needs the
    // row to be both current and tinted. Example: position 4, key "N", both flags gives orange and
    // bold; adding Fixa to any state drops the orange.
    for (const Caso& c : casos) {
        const CoresCelula cores = CoresGridLista(c.posicao, c.chave, c.estado);
        SCOPED_TRACE(testing::Message() << c.posicao << " '" << c.chave << "' " << int(c.estado));
        EXPECT_EQ(cores.fundo, c.fundo);
        EXPECT_EQ(cores.fonte, QColor(Qt::black));
        EXPECT_EQ(cores.negrito, c.negrito);
    }
}

// ---------------------------------------------------------------- the dialog

class ListaDialogoTest : public testing::Test {
protected:
    // The sample list goes into the dialog's own dataset before it is shown, so the grid lays out
    // its nine rows.
    void SetUp() override {
        carregaLista(dialogo_.cdsDados);
        dialogo_.show();
    }
    void TearDown() override { dialogo_.hide(); }

    QTableView* grid() { return campo<QTableView>(dialogo_, "DBGrid1"); }
    // For a row index, it clicks first to make that row current, then double-clicks the middle of
    // its description cell. A negative index double-clicks 5 pixels above the viewport's bottom
    // with no prior click, which the empty-list test uses.
    void clicaDuasVezes(int linha) {
        const QPoint ponto =
            linha < 0 ? QPoint(20, grid()->viewport()->height() - 5)
                      : grid()
                            ->visualRect(
                                campo<platform::DataSetModel>(dialogo_, "dsDados")->index(linha, 1))
                            .center();
        if (linha >= 0)
            QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, ponto);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, ponto);
    }
    // The CODIGO of the dataset's current row, which the tests read after the dialog closes.
    QString codigoAtual() {
        return dialogo_.cdsDados.fieldByName(QStringLiteral("CODIGO")).asString();
    }

    // Declared before the dialog, so it is constructed first and destroyed last, around the
    // dialog's whole life.
    platform::ui::ScriptedResponder respostas_;
    TFLista dialogo_;
};

// A tinted row is painted bold while current, and bold digits may be wider: the code column
// holds an 11-digit deduction code in the font of each row it paints.
TEST_F(ListaDialogoTest, the_longest_code_shows_whole_in_every_rows_font) {
    // Lets the newly shown dialog finish its layout before column widths are measured.
    QCoreApplication::processEvents();
    const QString codigo(11, u'9');
    // The grid's delegate decides bold per row. A failed cast means the grid paints through some
    // other delegate and the check below is meaningless.
    auto* pinta = qobject_cast<PintaGridLista*>(grid()->itemDelegate());
    ASSERT_NE(pinta, nullptr);
    for (int linha = 0; linha < grid()->model()->rowCount(); ++linha) {
        const QModelIndex celula = grid()->model()->index(linha, 0);
        // Two states: unselected, and selected with focus. The second is the state in which a
        // tinted row turns bold.
        for (const QStyle::State estado :
             {QStyle::State(QStyle::State_None), QStyle::State_Selected | QStyle::State_HasFocus}) {
            QStyleOptionViewItem opcao;
            opcao.state = estado;
            QFont fonte = grid()->font();
            // Bold comes from the delegate's own answer for this row and state, so the font
            // measured is the one that row is painted in.
            fonte.setBold(pinta->cores(opcao, celula).negrito);
            EXPECT_TRUE(testsupport::cabeNaColuna(*grid(), 0, codigo, fonte)) << "row " << linha;
        }
    }
}

TEST_F(ListaDialogoTest, window_as_the_users_know_it) {
    TFLista& l = dialogo_;
    EXPECT_EQ(l.windowTitle(), QStringLiteral("LISTA"));
    EXPECT_EQ(l.size(), QSize(743, 457));
    // Neither a close button nor a system menu; the dialog closes through its buttons and Escape.
    EXPECT_FALSE(l.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(l.windowFlags() & Qt::WindowSystemMenuHint);
    for (const char* nome : {"pNome", "edCodigo", "edPesquisa", "BitPesquisar", "DBGrid1",
                             "lblStatus", "spHelp", "btnOK", "btncancelar"})
        EXPECT_NE(l.findChild<QWidget*>(QString::fromLatin1(nome)), nullptr) << nome;
    EXPECT_EQ(campo<QPushButton>(l, "BitPesquisar")->text(), QStringLiteral("Pesquisa"));
    EXPECT_EQ(campo<QPushButton>(l, "btnOK")->text(), QStringLiteral("&OK"));
    EXPECT_EQ(campo<QPushButton>(l, "btncancelar")->text(), QStringLiteral("&Voltar"));
    // Below the title: the code box and, at its right, the wider description box and
    // "Pesquisa", each box under its caption; then the grid, the status strip and the buttons.
    // Every caption and button text shows whole.
    QLabel* rotulos[2] = {};
    // The two captions are found through the boxes they label. A caption without a buddy leaves
    // its slot null and stops the test at the ASSERT below.
    for (QLabel* r : l.findChildren<QLabel*>()) {
        if (r->buddy() == campo<QLineEdit>(l, "edCodigo"))
            rotulos[0] = r;
        if (r->buddy() == campo<QLineEdit>(l, "edPesquisa"))
            rotulos[1] = r;
    }
    ASSERT_NE(rotulos[0], nullptr);
    ASSERT_NE(rotulos[1], nullptr);
    EXPECT_EQ(rotulos[0]->text(), QStringLiteral("Código:"));
    EXPECT_EQ(rotulos[1]->text(), QStringLiteral("Descrição:"));
    using testsupport::acima;
    using testsupport::aEsquerda;
    EXPECT_TRUE(acima(*campo<QLabel>(l, "pNome"), *rotulos[0]));
    EXPECT_TRUE(acima(*rotulos[0], *campo<QLineEdit>(l, "edCodigo")));
    EXPECT_TRUE(acima(*rotulos[1], *campo<QLineEdit>(l, "edPesquisa")));
    EXPECT_TRUE(aEsquerda(*campo<QLineEdit>(l, "edCodigo"), *campo<QLineEdit>(l, "edPesquisa")));
    EXPECT_TRUE(testsupport::separados(*campo<QLineEdit>(l, "edCodigo"),
                                       *campo<QLineEdit>(l, "edPesquisa")));
    EXPECT_TRUE(
        aEsquerda(*campo<QLineEdit>(l, "edPesquisa"), *campo<QPushButton>(l, "BitPesquisar")));
    // The description box is wider than the code box.
    EXPECT_GT(campo<QLineEdit>(l, "edPesquisa")->width(), campo<QLineEdit>(l, "edCodigo")->width());
    EXPECT_TRUE(acima(*campo<QLineEdit>(l, "edCodigo"), *campo<QTableView>(l, "DBGrid1")));
    EXPECT_TRUE(acima(*campo<QTableView>(l, "DBGrid1"), *campo<QLabel>(l, "lblStatus")));
    EXPECT_TRUE(acima(*campo<QLabel>(l, "lblStatus"), *campo<QPushButton>(l, "btnOK")));
    EXPECT_TRUE(aEsquerda(*campo<QPushButton>(l, "btnOK"), *campo<QPushButton>(l, "btncancelar")));
    // A revenue or expense code (nine digits) and a deduction code (eleven) show whole in the
    // code box.
    EXPECT_TRUE(
        testsupport::cabeNoWidget(*campo<QLineEdit>(l, "edCodigo"), QStringLiteral("417213300")));
    EXPECT_TRUE(
        testsupport::cabeNoWidget(*campo<QLineEdit>(l, "edCodigo"), QStringLiteral("49721010200")));
    for (QWidget* w : {static_cast<QWidget*>(rotulos[0]), static_cast<QWidget*>(rotulos[1]),
                       static_cast<QWidget*>(campo<QPushButton>(l, "BitPesquisar")),
                       static_cast<QWidget*>(campo<QPushButton>(l, "btnOK")),
                       static_cast<QWidget*>(campo<QPushButton>(l, "btncancelar"))})
        EXPECT_TRUE(testsupport::textoCabe(*w));
    // Tab order: code box, description box, "Pesquisa".
    auto proximo = [](QWidget* w) {
        // Walks the focus chain, skipping widgets that do not take Tab focus, to reach the widget
        // Tab would move to.
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    EXPECT_EQ(proximo(campo<QLineEdit>(l, "edCodigo")), campo<QLineEdit>(l, "edPesquisa"));
    EXPECT_EQ(proximo(campo<QLineEdit>(l, "edPesquisa")), campo<QPushButton>(l, "BitPesquisar"));
    EXPECT_EQ(grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
    EXPECT_EQ(grid()->model()->headerData(1, Qt::Horizontal).toString(),
              QStringLiteral("Descrição"));
    // The grid is read-only, selects whole rows and shows both headers.
    EXPECT_EQ(grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid()->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(grid()->horizontalHeader()->isVisible());
    EXPECT_TRUE(grid()->verticalHeader()->isVisible());
    EXPECT_EQ(l.cdsDados.objectName(), QStringLiteral("cdsDados"));
    EXPECT_EQ(campo<platform::DataSetModel>(l, "dsDados")->objectName(), QStringLiteral("dsDados"));
    EXPECT_EQ(l.cdsDados.indexFieldNames(), QStringLiteral("CODIGO"));
    // Exactly five declared fields, each fixed-length, like the ones carregaLista builds.
    ASSERT_EQ(l.cdsDados.declaredFields().size(), 5u);
    for (const FieldDef& d : l.cdsDados.declaredFields())
        EXPECT_TRUE(d.fixedLength) << d.name.toStdString();
}

TEST_F(ListaDialogoTest, code_box_searches_at_every_change_description_box_only_on_enter) {
    // Typing "41" searches at each keystroke and leaves 7 rows: 41, 411125001, 413210000, 417,
    // 417213300, 417213301, 419229900.
    QTest::keyClicks(campo<QLineEdit>(dialogo_, "edCodigo"), QStringLiteral("41"));
    EXPECT_EQ(visiveis(dialogo_.cdsDados).size(), 7);
    // The extra 7 narrows to the "417" prefix, and the grid's current index lands on its first
    // row.
    QTest::keyClick(campo<QLineEdit>(dialogo_, "edCodigo"), Qt::Key_7);
    EXPECT_EQ(visiveis(dialogo_.cdsDados), (QStringList{"417", "417213300", "417213301"}));
    EXPECT_EQ(grid()->currentIndex().row(), 0);

    // Typing in the description box alone runs no search, so the three "417" rows stay.
    QTest::keyClicks(campo<QLineEdit>(dialogo_, "edPesquisa"), QStringLiteral("custeio"));
    EXPECT_EQ(dialogo_.cdsDados.recordCount(), 3);   // typing there alone does not search
    // Clearing the code box is a change, so it searches. With that box now empty, the "custeio"
    // typed earlier applies and leaves 417213300.
    campo<QLineEdit>(dialogo_, "edCodigo")->clear(); // the description box now decides
    EXPECT_EQ(visiveis(dialogo_.cdsDados), QStringList{QStringLiteral("417213300")});

    // setText on the description box runs no search, so the single row from before remains.
    campo<QLineEdit>(dialogo_, "edPesquisa")->setText(QStringLiteral("sus"));
    EXPECT_EQ(dialogo_.cdsDados.recordCount(), 1);
    // Return in the description box searches "sus": 417213300 and 417213301. The dialog stays
    // open.
    QTest::keyClick(campo<QLineEdit>(dialogo_, "edPesquisa"), Qt::Key_Return);
    EXPECT_EQ(dialogo_.cdsDados.recordCount(), 2);
    EXPECT_TRUE(dialogo_.isVisible()); // Enter in a box does not close

    // The "Pesquisa" button searches as well: "imposto" matches 41 and 411125001.
    campo<QLineEdit>(dialogo_, "edPesquisa")->setText(QStringLiteral("imposto"));
    campo<QPushButton>(dialogo_, "BitPesquisar")->click();
    EXPECT_EQ(dialogo_.cdsDados.recordCount(), 2);
    campo<QLineEdit>(dialogo_, "edPesquisa")->setText(QStringLiteral("receita"));
    // Enter in the code box, still empty, searches with the description "receita": 4, 41 and
    // 49721010200, whose text holds "Receita".
    QTest::keyClick(campo<QLineEdit>(dialogo_, "edCodigo"), Qt::Key_Enter);
    EXPECT_EQ(visiveis(dialogo_.cdsDados), (QStringList{"4", "41", "49721010200"}));
}

// A code pasted from a spreadsheet cell brings its line break; the boxes keep one line, and
// the title and status show an account's name as it stands, tags and entities included.
TEST_F(ListaDialogoTest, search_boxes_are_one_line_and_labels_plain_text) {
    // The line break is dropped on insert. The insertion is a change, so the search runs on the
    // 417 prefix.
    campo<QLineEdit>(dialogo_, "edCodigo")->insert(QStringLiteral("417\r\n"));
    EXPECT_EQ(campo<QLineEdit>(dialogo_, "edCodigo")->text(), QStringLiteral("417"));
    EXPECT_EQ(visiveis(dialogo_.cdsDados), (QStringList{"417", "417213300", "417213301"}));
    // Carriage return, line feed and tab are all dropped, leaving the word alone.
    campo<QLineEdit>(dialogo_, "edPesquisa")->insert(QStringLiteral("custeio\r\n\t"));
    EXPECT_EQ(campo<QLineEdit>(dialogo_, "edPesquisa")->text(), QStringLiteral("custeio"));
    for (QLabel* rotulo : {campo<QLabel>(dialogo_, "pNome"), campo<QLabel>(dialogo_, "lblStatus")})
        EXPECT_EQ(rotulo->textFormat(), Qt::PlainText) << rotulo->objectName().toStdString();
}

TEST_F(ListaDialogoTest, down_arrow_in_a_search_box_moves_to_the_grid) {
    // The window must be active before setFocus gives focus that hasFocus reports.
    dialogo_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialogo_));
    for (QLineEdit* caixa :
         {campo<QLineEdit>(dialogo_, "edCodigo"), campo<QLineEdit>(dialogo_, "edPesquisa")}) {
        caixa->setFocus();
        ASSERT_TRUE(caixa->hasFocus());
        QTest::keyClick(caixa, Qt::Key_Down);
        EXPECT_TRUE(grid()->hasFocus()) << caixa->objectName().toStdString();
    }
}

TEST_F(ListaDialogoTest, enter_in_the_grid_presses_ok) {
    // setText leaves 417, 417213300 and 417213301, with 417 current. Down moves to the second row,
    // and Return accepts with that row current.
    campo<QLineEdit>(dialogo_, "edCodigo")->setText(QStringLiteral("417"));
    QTest::keyClick(grid(), Qt::Key_Down);
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_FALSE(dialogo_.isVisible());
    EXPECT_EQ(dialogo_.result(), QDialog::Accepted);
    EXPECT_EQ(codigoAtual(), QStringLiteral("417213300"));
}

TEST_F(ListaDialogoTest, double_click_on_a_title_row_keeps_the_dialog_open_and_ok_closes_it) {
    // After the refusal, "&OK" or Enter in the grid closes with OK on the same title row: the
    // dialog does not check what OK hands back.
    const std::pair<const char*, std::function<void(TFLista&)>> fechos[] = {
        {"&OK", [](TFLista& l) { campo<QPushButton>(l, "btnOK")->click(); }},
        {"Enter",
         [](TFLista& l) { QTest::keyClick(campo<QTableView>(l, "DBGrid1"), Qt::Key_Return); }},
    };
    for (const auto& [nome, fecha] : fechos) {
        SCOPED_TRACE(nome);
        dialogo_.show();
        // Set to Rejected first, so Accepted afterwards shows that this pass closed with OK.
        dialogo_.setResult(QDialog::Rejected);
        // Clearing first makes the setText a change even on the second pass, so the search runs
        // again and "417" is row 0.
        campo<QLineEdit>(dialogo_, "edCodigo")->clear();
        campo<QLineEdit>(dialogo_, "edCodigo")->setText(QStringLiteral("417"));
        // The OK answer is scripted before the message box appears.
        respostas_.answerMessage(platform::ui::Button::Ok);
        clicaDuasVezes(0); // "417", a title row
        EXPECT_TRUE(dialogo_.isVisible());
        // Exactly one box: the refusal of the title row.
        ASSERT_EQ(respostas_.shown().size(), 1u);
        const platform::ui::Shown& aviso = respostas_.shown()[0];
        EXPECT_EQ(aviso.text, QStringLiteral("A Conta Relacionada Não Pode Ser Título!"));
        EXPECT_EQ(aviso.caption, QStringLiteral("Atenção"));
        EXPECT_EQ(aviso.icon, platform::ui::Icon::Information);
        EXPECT_EQ(aviso.buttons, platform::ui::Buttons(platform::ui::Button::Ok));
        // The refusal is owned by the application window, while the help message is owned by the
        // dialog.
        EXPECT_EQ(aviso.owner, platform::ui::applicationWindow());
        // Emptied so the next pass counts only its own box.
        respostas_.clear();

        // Closing keeps the title row "417" as the current row.
        fecha(dialogo_);
        EXPECT_FALSE(dialogo_.isVisible());
        EXPECT_EQ(dialogo_.result(), QDialog::Accepted);
        EXPECT_EQ(codigoAtual(), QStringLiteral("417"));
    }
}

TEST_F(ListaDialogoTest, double_click_on_a_code_row_closes_with_ok) {
    campo<QLineEdit>(dialogo_, "edCodigo")->setText(QStringLiteral("417"));
    // Row 2 of the three "417" rows is 417213301, a code row, so the dialog closes with no
    // message.
    clicaDuasVezes(2);
    EXPECT_FALSE(dialogo_.isVisible());
    EXPECT_EQ(dialogo_.result(), QDialog::Accepted);
    EXPECT_EQ(codigoAtual(), QStringLiteral("417213301"));
}

TEST_F(ListaDialogoTest, only_the_left_button_double_click_picks) {
    const std::pair<Qt::MouseButton, bool> casos[] = {
        {Qt::RightButton, false}, {Qt::MiddleButton, false}, {Qt::LeftButton, true}};
    for (const auto& [botao, fecha] : casos) {
        SCOPED_TRACE(int(botao));
        dialogo_.show();
        dialogo_.setResult(QDialog::Rejected);
        campo<QLineEdit>(dialogo_, "edCodigo")->setText(QStringLiteral("417"));
        const QPoint ponto =
            grid()
                ->visualRect(campo<platform::DataSetModel>(dialogo_, "dsDados")->index(2, 1))
                .center();
        // A left click makes row 2 current whatever the button is, so only the button of the
        // double click differs between cases.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, ponto);
        QTest::mouseDClick(grid()->viewport(), botao, {}, ponto);
        EXPECT_EQ(dialogo_.isVisible(), !fecha);
        EXPECT_EQ(dialogo_.result(), fecha ? QDialog::Accepted : QDialog::Rejected);
        // No message in any case: right and middle double clicks do nothing at all.
        EXPECT_TRUE(respostas_.shown().empty());
    }
}

TEST_F(ListaDialogoTest, double_click_on_an_empty_list_shows_the_title_message) {
    // "999" filters the list to nothing. The double click on the empty viewport shows the title
    // message, and the dialog stays open.
    campo<QLineEdit>(dialogo_, "edCodigo")->setText(QStringLiteral("999"));
    respostas_.answerMessage(platform::ui::Button::Ok);
    clicaDuasVezes(-1);
    EXPECT_TRUE(dialogo_.isVisible());
    EXPECT_EQ(respostas_.count(platform::ui::ShownKind::MessageBox), 1);
}

TEST_F(ListaDialogoTest, escape_cancels_from_every_control) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             campo<QLineEdit>(dialogo_, "edCodigo"), campo<QLineEdit>(dialogo_, "edPesquisa"),
             campo<QPushButton>(dialogo_, "BitPesquisar"), grid(),
             campo<QPushButton>(dialogo_, "btnOK"), campo<QToolButton>(dialogo_, "spHelp")}) {
        dialogo_.show();
        // Set to Accepted first, so Rejected afterwards shows that Escape set it.
        dialogo_.setResult(QDialog::Accepted);
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_FALSE(dialogo_.isVisible()) << w->objectName().toStdString();
        EXPECT_EQ(dialogo_.result(), QDialog::Rejected) << w->objectName().toStdString();
    }
    dialogo_.show();
    // The "&Voltar" button rejects as well.
    campo<QPushButton>(dialogo_, "btncancelar")->click();
    EXPECT_EQ(dialogo_.result(), QDialog::Rejected);
}

TEST_F(ListaDialogoTest, the_list_never_gains_or_loses_a_row) {
    const int linhas = dialogo_.cdsDados.recordCount();
    grid()->setFocus();
    // Ctrl+Delete and Insert on the focused grid neither remove nor add a row.
    QTest::keyClick(grid(), Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(grid(), Qt::Key_Insert);
    // The dataset ends in Browse with no new row.
    dialogo_.cdsDados.append(); // cdsDadosAfterInsert cancels it
    EXPECT_EQ(dialogo_.cdsDados.state(), ClientDataSet::State::Browse);
    // deleteRecord raises Abort instead of deleting.
    EXPECT_THROW(dialogo_.cdsDados.deleteRecord(), platform::Abort);
    EXPECT_EQ(dialogo_.cdsDados.recordCount(), linhas);
    EXPECT_EQ(dialogo_.cdsDados.changeCount(), 0);
    EXPECT_TRUE(dialogo_.isVisible());
    EXPECT_TRUE(respostas_.shown().empty()); // silently
}

TEST_F(ListaDialogoTest, help_message_with_its_carriage_returns) {
    respostas_.answerMessage(platform::ui::Button::Ok);
    campo<QToolButton>(dialogo_, "spHelp")->click();
    ASSERT_EQ(respostas_.shown().size(), 1u);
    const platform::ui::Shown& ajuda = respostas_.shown()[0];
    // The text uses bare carriage returns as separators and is compared literally.
    EXPECT_EQ(ajuda.text, QStringLiteral("Atulize o Arquivo XML, faça o Download do Módulo:\r\r"
                                         "Arquivos Auxiliares (Tabdef)\r\rInstale o Aplicativo "));
    EXPECT_EQ(ajuda.caption, QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(ajuda.icon, platform::ui::Icon::Information);
    EXPECT_EQ(ajuda.owner, &dialogo_);
}

TEST_F(ListaDialogoTest, grid_cells_are_painted_by_position_in_the_list_as_shown) {
    // Filters to the three "417" rows; stripes are counted by position within what is shown, not
    // within the whole list.
    campo<QLineEdit>(dialogo_, "edCodigo")->setText(QStringLiteral("417"));
    QStyleOptionViewItem opcao;
    // Sets the option's state and asks the delegate named "pintaGrid" for the colours of the row's
    // code cell.
    auto cor = [&](int linha, QStyle::State estado) {
        opcao.state = estado;
        return campo<PintaGridLista>(dialogo_, "pintaGrid")
            ->cores(opcao, campo<platform::DataSetModel>(dialogo_, "dsDados")->index(linha, 0));
    };
    // "417" (a title, CHAVE empty) is first as shown; 417213300 second, 417213301 third.
    EXPECT_EQ(cor(0, QStyle::State_None).fundo, QColor(106, 181, 181));
    // Row 1 is position 2, so it takes the light stripe; row 2 is position 3, so it takes the
    // darker one.
    EXPECT_EQ(cor(1, QStyle::State_None).fundo, QColor(249, 249, 247));
    EXPECT_EQ(cor(2, QStyle::State_None).fundo, QColor(218, 218, 197));
    // "417" is tinted, so when current it is also bold.
    EXPECT_TRUE(cor(0, QStyle::State_Selected | QStyle::State_HasFocus).negrito);
    // Selected alone is enough to make a row current. Row 2 has a "#" key, so it is orange without
    // bold.
    EXPECT_EQ(cor(2, QStyle::State_Selected).fundo, QColor(255, 182, 108));
    EXPECT_FALSE(cor(2, QStyle::State_Selected).negrito);

    // What reaches the screen: the current row orange, the others striped.
    const QImage imagem = grid()->viewport()->grab().toImage();
    auto pixel = [&](int linha) {
        const QRect r =
            grid()->visualRect(campo<platform::DataSetModel>(dialogo_, "dsDados")->index(linha, 0));
        // Samples 3 pixels inside the cell's right edge, on its middle line.
        return QColor(imagem.pixel(r.right() - 3, r.center().y()));
    };
    // Row 0 is orange because the search left it current.
    EXPECT_EQ(pixel(0), QColor(255, 182, 108));
    EXPECT_EQ(pixel(1), QColor(249, 249, 247));
    EXPECT_EQ(pixel(2), QColor(218, 218, 197));
}

} // namespace
