/*
 * Tests the company search dialog against a product database created for each test in a temporary
 * folder. Each test queues a script for the next modal window in the ScriptedResponder and then
 * runs the dialog with execModal. The script drives the grid with mouse or keys, checks what it
 * sees and returns the dialog's result. The fixture's pesquisa plays the calling window: it copies
 * EMPRESA and NOME from the dialog's dataset only when the dialog was accepted. Other tests check
 * the window's layout and SQL text, the error shown for a missing database, and the grid's cell
 * colours, both as a plain function and through the delegate.
 */
#include "dialogs/LocalizaEmpresa.h"

#include "CampoJanela.h"
#include "FixtureDatabase.h"
#include "ScriptedResponder.h"
#include "platform/firebird/Connection.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

using testsupport::campo;

namespace {

// The fixture database holds these two companies, codes 1 and 2. Ordered by NOME the fund comes
// first, so the town hall is grid row 1.
const QString prefeitura = QStringLiteral("Prefeitura Municipal de São João da Várzea");
const QString fundo = QStringLiteral("Fundo Municipal de Saúde");

class PesquisaEmpresaTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pasta_.isValid());
        // Each test gets a fresh database file in its own temporary folder, so deleting rows or
        // connecting elsewhere does not reach other tests.
        banco_ = testsupport::createProductDatabase(pasta_.path(), 2025);
        conexao_ = std::make_unique<platform::Connection>(conexaoEm(banco_));
    }

    // Only the database path varies: the same settings reopen the file after it is changed and
    // point at a missing file.
    static platform::ConnectionSettings conexaoEm(const QString& banco) {
        platform::ConnectionSettings s;
        s.database = banco;
        s.user = QString::fromLatin1(testsupport::kProductUser);
        s.password = QString::fromLatin1(testsupport::kProductPassword);
        return s;
    }

    // What a generator window does with the search: shows it and, on OK, takes the row.
    struct Chamador {
        // Preset values, so a test can see that a cancel leaves them untouched.
        QString empresa = QStringLiteral("9");
        QString nome = QStringLiteral("Entidade anterior");
    };
    // The script is queued before the dialog exists, and execModal runs it in place of a user.
    // EMPRESA and NOME are read from the dialog's dataset after execModal returns, at the row it
    // was left on, and only when the result is Accepted.
    int pesquisa(Chamador& chamador, platform::ui::ScriptedResponder::ModalScript script) {
        respostas_.answerModal(std::move(script));
        TFrmPesquisaEmpresa tela(*conexao_);
        const int resultado = platform::ui::execModal(tela);
        if (resultado == QDialog::Accepted) {
            chamador.empresa = tela.cdsLocEmpresa.fieldByName(QStringLiteral("EMPRESA")).asString();
            chamador.nome = tela.cdsLocEmpresa.fieldByName(QStringLiteral("NOME")).asString();
        }
        return resultado;
    }

    static QTableView* grid(QDialog& d) { return campo<QTableView>(d, "gridpesquisa"); }

    // A single click makes the row current before the double click at the same point, the centre
    // of the row's column 1 cell.
    static void clicaDuasVezes(QDialog& d, int linha) {
        QTableView* g = grid(d);
        const QPoint ponto = g->visualRect(g->model()->index(linha, 1)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, ponto);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, ponto);
    }

    QTemporaryDir pasta_;
    QString banco_;
    std::unique_ptr<platform::Connection> conexao_;
    platform::ui::ScriptedResponder respostas_;
};

TEST_F(PesquisaEmpresaTest, double_click_returns_that_rows_company) {
    Chamador chamador;
    const int resultado = pesquisa(chamador, [](QDialog& d) {
        EXPECT_EQ(grid(d)->model()->rowCount(), 2);
        clicaDuasVezes(d, 1); // ordered by name: the town hall is the second row
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    EXPECT_EQ(resultado, QDialog::Accepted);
    EXPECT_EQ(chamador.empresa, QStringLiteral("1"));
    EXPECT_EQ(chamador.nome, prefeitura);
}

// A second pick after re-showing the closed dialog replaces the first, so the caller gets the row
// it ended on, company 2.
TEST_F(PesquisaEmpresaTest, double_click_on_first_row_after_moving_away) {
    Chamador chamador;
    pesquisa(chamador, [](QDialog& d) {
        clicaDuasVezes(d, 1);
        d.show(); // the dialog closed; show it again for a second pick
        clicaDuasVezes(d, 0);
        return d.result();
    });
    EXPECT_EQ(chamador.empresa, QStringLiteral("2"));
    EXPECT_EQ(chamador.nome, fundo);
}

// The first row is current on opening, so Down moves to the town hall and Return accepts it.
TEST_F(PesquisaEmpresaTest, enter_accepts_the_current_row) {
    Chamador chamador;
    const int resultado = pesquisa(chamador, [](QDialog& d) {
        grid(d)->setFocus();
        QTest::keyClick(grid(d), Qt::Key_Down);
        QTest::keyClick(grid(d), Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    EXPECT_EQ(resultado, QDialog::Accepted);
    EXPECT_EQ(chamador.empresa, QStringLiteral("1"));
    EXPECT_EQ(chamador.nome, prefeitura);
}

// Even after a double click has accepted the dialog once, re-showing it and pressing Escape leaves
// it rejected, so the caller copies nothing.
TEST_F(PesquisaEmpresaTest, escape_cancels_and_the_caller_keeps_its_values) {
    Chamador chamador;
    const int resultado = pesquisa(chamador, [](QDialog& d) {
        clicaDuasVezes(d, 0);
        d.show();
        QTest::keyClick(grid(d), Qt::Key_Down);
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    EXPECT_EQ(resultado, QDialog::Rejected);
    EXPECT_EQ(chamador.empresa, QStringLiteral("9"));
    EXPECT_EQ(chamador.nome, QStringLiteral("Entidade anterior"));
}

TEST_F(PesquisaEmpresaTest, cancel_button_cancels) {
    Chamador chamador;
    const int resultado = pesquisa(chamador, [](QDialog& d) {
        campo<QPushButton>(d, "BitBtn1")->click();
        return d.result();
    });
    EXPECT_EQ(resultado, QDialog::Rejected);
    EXPECT_EQ(chamador.empresa, QStringLiteral("9"));
}

TEST_F(PesquisaEmpresaTest, empty_table_shows_empty_grid_and_ok_gives_empty_values) {
    // The connection is dropped before the rows are deleted through the file and reopened after,
    // so the dialog queries the emptied table.
    conexao_.reset();
    testsupport::executeSql(banco_, QStringLiteral("DELETE FROM TABEMPRESA;"));
    conexao_ = std::make_unique<platform::Connection>(conexaoEm(banco_));
    Chamador chamador;
    const int resultado = pesquisa(chamador, [](QDialog& d) {
        EXPECT_EQ(grid(d)->model()->rowCount(), 0);
        clicaDuasVezes(d, 0); // on no row: nothing happens
        EXPECT_TRUE(d.isVisible());
        campo<QPushButton>(d, "btnOk")->click();
        return d.result();
    });
    // OK on an empty grid still accepts; both fields then read as empty text.
    EXPECT_EQ(resultado, QDialog::Accepted);
    EXPECT_EQ(chamador.empresa, QString());
    EXPECT_EQ(chamador.nome, QString());
}

// The dataset stays open after the window hides. CODAUDESP is selected but not shown in the grid,
// and it is still readable at the chosen row.
TEST_F(PesquisaEmpresaTest, chosen_row_stays_readable_after_the_window_closes) {
    respostas_.answerModal([](QDialog& d) {
        clicaDuasVezes(d, 1);
        return d.result();
    });
    TFrmPesquisaEmpresa tela(*conexao_);
    ASSERT_EQ(platform::ui::execModal(tela), QDialog::Accepted);
    EXPECT_FALSE(tela.isVisible());
    ASSERT_TRUE(tela.cdsLocEmpresa.active());
    EXPECT_EQ(tela.cdsLocEmpresa.fieldByName(QStringLiteral("NOME")).asString(), prefeitura);
    EXPECT_EQ(tela.cdsLocEmpresa.fieldByName(QStringLiteral("CODAUDESP")).asString(),
              QStringLiteral("1001"));
}

TEST_F(PesquisaEmpresaTest, window_and_grid_as_the_users_know_them) {
    respostas_.answerModal([](QDialog& d) {
        QTableView* g = grid(d);
        EXPECT_EQ(g->model()->columnCount(), 2);
        EXPECT_EQ(g->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("EMPRESA"));
        EXPECT_EQ(g->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("NOME"));
        EXPECT_EQ(g->property("tag").toInt(), 99);
        EXPECT_EQ(g->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_EQ(g->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_TRUE(g->horizontalHeader()->isVisible());
        EXPECT_TRUE(g->verticalHeader()->isVisible());
        EXPECT_TRUE(g->tabKeyNavigation());
        // The first row is current when the window opens.
        EXPECT_EQ(g->currentIndex().row(), 0);
        return int(QDialog::Rejected);
    });
    TFrmPesquisaEmpresa tela(*conexao_);
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("Pesquisa de Empresas"));
    EXPECT_EQ(tela.size(), QSize(512, 297));
    EXPECT_TRUE(campo<QPushButton>(tela, "btnOk")->isDefault());
    EXPECT_EQ(campo<QPushButton>(tela, "btnOk")->text(), QStringLiteral("&Ok"));
    EXPECT_EQ(campo<QPushButton>(tela, "BitBtn1")->text(), QStringLiteral("&Cancela"));
    // The SQL text is compared byte for byte, its CR LF breaks and trailing blanks included.
    EXPECT_EQ(
        TFrmPesquisaEmpresa::SqlLocEmpresa,
        QStringLiteral("select EMPRESA, NOME, CODAUDESP \r\nfrom TABEMPRESA \r\norder by NOME "));
    EXPECT_FALSE(tela.cdsLocEmpresa.active()); // opened when shown
    platform::ui::execModal(tela);
    // Exactly one modal window is recorded, under the window's title.
    EXPECT_EQ(respostas_.count(platform::ui::ShownKind::ModalWindow), 1);
    EXPECT_EQ(respostas_.shown()[0].caption, QStringLiteral("Pesquisa de Empresas"));
}

TEST_F(PesquisaEmpresaTest, grid_and_buttons_fit_the_window_in_the_font_in_use) {
    respostas_.answerModal([](QDialog& d) {
        QCoreApplication::processEvents(); // the grid lays its columns out later
        QTableView* g = grid(d);
        QHeaderView* titulos = g->horizontalHeader();
        // No sideways scrolling: the name, last, ends within the grid and shows its title whole.
        EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
        EXPECT_FALSE(g->horizontalScrollBar()->isVisible());
        EXPECT_LE(titulos->sectionViewportPosition(1) + titulos->sectionSize(1),
                  g->viewport()->width());
        // The title is measured in bold, so NOME fits even if the header draws it bold.
        QFont negrito = titulos->font();
        negrito.setBold(true);
        EXPECT_LE(QFontMetrics(negrito).horizontalAdvance(QStringLiteral("NOME")),
                  titulos->sectionSize(1));
        // The buttons keep a margin from the window's edges.
        const QRect dentro = d.rect().adjusted(4, 4, -4, -4);
        // Each button's rectangle must lie at least 4 pixels inside the dialog's own rectangle.
        for (const char* nome : {"btnOk", "BitBtn1"}) {
            const QRect botao = campo<QPushButton>(d, nome)->geometry();
            EXPECT_TRUE(dentro.contains(botao))
                << nome << " at " << botao.x() << "," << botao.y() << " " << botao.width() << "x"
                << botao.height() << " in " << d.width() << "x" << d.height();
        }
        return int(QDialog::Rejected);
    });
    TFrmPesquisaEmpresa tela(*conexao_);
    platform::ui::execModal(tela);
}

TEST_F(PesquisaEmpresaTest, database_failure_reaches_the_default_error_handler) {
    // A path to a file that does not exist makes the query fail. The dialog still opens with an
    // empty grid, and the default handler shows one error message box.
    conexao_ = std::make_unique<platform::Connection>(
        conexaoEm(pasta_.filePath(QStringLiteral("NAOEXISTE.FDB"))));
    respostas_.answerModal([](QDialog& d) {
        EXPECT_EQ(grid(d)->model()->rowCount(), 0);
        return int(QDialog::Rejected);
    });
    TFrmPesquisaEmpresa tela(*conexao_);
    platform::ui::execModal(tela);
    ASSERT_EQ(respostas_.count(platform::ui::ShownKind::MessageBox), 1);
    EXPECT_EQ(respostas_.shown()[0].icon, platform::ui::Icon::Error);
    EXPECT_FALSE(respostas_.shown()[0].text.isEmpty());
}

// --- Cell colours ----------------------------------------------------------------------------

struct CorCaso {
    // Record number counted from 1; its parity picks the row colour.
    int recNo;
    // Flags of the cell's state; an empty set is a plain cell.
    EstadosCelula estado;
    QColor fundo;
};

// Lets googletest print a case as its record number and state flags in failure output.
void PrintTo(const CorCaso& c, std::ostream* os) {
    *os << "recno_" << c.recNo << "_state_" << c.estado.toInt();
}

// Odd record numbers get this colour, even ones the next, and highlighted cells the third.
const QColor impar(239, 239, 230);
const QColor par(247, 247, 239);
const QColor realce(247, 222, 156);

class CoresGridTest : public testing::TestWithParam<CorCaso> {};

TEST_P(CoresGridTest, background_by_parity_or_highlight_and_black_text) {
    const CorCaso& c = GetParam();
    // CoresGridPesquisa takes only the record number and the flags, so the rule is checked without
    // a grid.
    const CoresCelula cores = CoresGridPesquisa(c.recNo, c.estado);
    EXPECT_EQ(cores.fundo, c.fundo);
    EXPECT_EQ(cores.fonte, QColor(Qt::black));
}

using E = EstadoCelula;
// Traced: record 3 with no flags is odd, so impar. Record 2 with Selecionada, Focada and Fixa
// falls back to par, since Fixa is an extra flag.
INSTANTIATE_TEST_SUITE_P(
    Casos, CoresGridTest,
    testing::Values(
        // Rows alternate by record number.
        CorCaso{1, {}, impar}, CorCaso{2, {}, par}, CorCaso{3, {}, impar}, CorCaso{4, {}, par},
        // Exactly selected, exactly focused, or both: highlighted whatever the parity.
        CorCaso{1, E::Selecionada, realce}, CorCaso{2, E::Focada, realce},
        CorCaso{3, E::Selecionada | E::Focada, realce},
        // Any other flag besides them: the row colour.
        CorCaso{1, E::Selecionada | E::Fixa, impar},
        CorCaso{2, E::Selecionada | E::Focada | E::Fixa, par}, CorCaso{4, E::Fixa, par}));

// Through the delegate, QStyle states stand for the flags: Selected, HasFocus or both highlight,
// and Enabled alone is no extra flag. Model row 0 colours as odd and row 1 as even.
TEST_F(PesquisaEmpresaTest, delegate_colours_rows_and_the_selected_row) {
    respostas_.answerModal([](QDialog& d) {
        QTableView* g = grid(d);
        auto* pinta = qobject_cast<PintaGridPesquisa*>(g->itemDelegate());
        // qobject_cast gives null when the grid's delegate is of another class; the script then
        // rejects at once rather than call through it.
        EXPECT_NE(pinta, nullptr);
        if (!pinta)
            return int(QDialog::Rejected);
        QStyleOptionViewItem opcao;
        opcao.state = QStyle::State_Enabled;
        const QModelIndex linha1 = g->model()->index(0, 1);
        const QModelIndex linha2 = g->model()->index(1, 1);
        EXPECT_EQ(pinta->cores(opcao, linha1).fundo, impar);
        EXPECT_EQ(pinta->cores(opcao, linha2).fundo, par);
        opcao.state |= QStyle::State_Selected;
        EXPECT_EQ(pinta->cores(opcao, linha2).fundo, realce);
        opcao.state |= QStyle::State_HasFocus;
        EXPECT_EQ(pinta->cores(opcao, linha1).fundo, realce);
        opcao.state = QStyle::State_Enabled | QStyle::State_HasFocus;
        EXPECT_EQ(pinta->cores(opcao, linha2).fundo, realce);
        return int(QDialog::Rejected);
    });
    TFrmPesquisaEmpresa tela(*conexao_);
    platform::ui::execModal(tela);
}

} // namespace
