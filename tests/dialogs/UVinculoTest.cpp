// The link-group dialog on real fixture databases, shown offscreen through the message
// responder; the stored choice is read back through a connection of its own, so only committed
// values are seen. The fixture lists groups 001, 002 and 003 (004 is used by no allocation) and
// stores NULL.
#include "dialogs/UVinculo.h"

#include "CampoJanela.h"
#include "FixtureDatabase.h"
#include "ScriptedResponder.h"
#include "TextoVisivel.h"
#include "app/Pintores.h"
#include "app/UPrincipalSIOPS.h"
#include "data/Udm.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Query.h"
#include "platform/text/Regional.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EventLoop.h"
#include "settings/Configuracao.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

using testsupport::campo;

namespace {

using platform::ui::Button;
using platform::ui::Icon;
using platform::ui::ScriptedResponder;
using platform::ui::ShownKind;

// Items as the dialog lists them: the group code, " - " and the group name from the fixture.
const QString item001 = QStringLiteral("001 - Recursos Ordinários");
const QString item002 = QStringLiteral("002 - Receitas de Impostos - Saúde");
const QString item003 = QStringLiteral("003 - Transferências Fundo a Fundo - SUS");

// ---------------------------------------------------------------- the stored text's rules

TEST(GruposVinculo, cut_by_three_characters_ignoring_a_short_last_group) {
    // The stored text is cut every three characters. "0010020" has seven characters, so it gives
    // 001 and 002 and drops the final "0". "7 -12 " gives "7 -" and "12 ".
    const struct {
        const char* armazenado;
        QStringList grupos;
    } casos[] = {
        {"", {}},
        {"00", {}},
        {"001", {"001"}},
        {"001003", {"001", "003"}},
        {"0010020", {"001", "002"}},  // seventh character ignored
        {"00100203", {"001", "002"}}, // last two ignored
        {"7 -12 ", {"7 -", "12 "}},   // short codes keep part of the separator
    };
    // Streaming the stored text names the failing case in the message.
    for (const auto& c : casos)
        EXPECT_EQ(GruposVinculo(QString::fromUtf8(c.armazenado)), c.grupos) << c.armazenado;
}

TEST(GruposVinculo, an_item_is_chosen_when_it_begins_with_a_group) {
    const QStringList grupos{"001", "7 -"};
    EXPECT_TRUE(ItemVinculoEscolhido(item001, grupos));
    EXPECT_FALSE(ItemVinculoEscolhido(item002, grupos));
    // Only an item's first three characters are compared. "00101 - Sub-grupo" begins with 001,
    // while "70 - Setenta" begins "70 ", which does not match "7 -".
    EXPECT_TRUE(ItemVinculoEscolhido("00101 - Sub-grupo", grupos)); // its first three characters
    EXPECT_TRUE(ItemVinculoEscolhido("7 - Sete", grupos));
    EXPECT_FALSE(ItemVinculoEscolhido("70 - Setenta", grupos));
    EXPECT_FALSE(ItemVinculoEscolhido(item001, {}));
}

TEST(GruposVinculo, text_stored_for_the_chosen_items) {
    // Each item adds its first three characters. "12 - Doze" gives "12 " and item001 gives "001",
    // so the result is "12 001". No items gives an empty string.
    EXPECT_EQ(TextoVinculosEscolhidos({}), "");
    EXPECT_EQ(TextoVinculosEscolhidos({item001, item003}), "001003");
    EXPECT_EQ(TextoVinculosEscolhidos({"7 - Sete"}), "7 -");
    EXPECT_EQ(TextoVinculosEscolhidos({"12 - Doze", item001}), "12 001");
    EXPECT_EQ(TextoVinculosEscolhidos({"00101 - Sub-grupo"}), "001");
    EXPECT_EQ(TextoItemVinculo("001", "Recursos Ordinários"), item001);
    // The code and name are joined with " - " even when the name is empty.
    EXPECT_EQ(TextoItemVinculo("9", ""), "9 - ");
}

// ---------------------------------------------------------------- the dialog

platform::ConnectionSettings conexaoEm(const QString& banco) {
    // Settings for a connection to the fixture database with the product credentials. Each helper
    // below opens its own connection with them.
    platform::ConnectionSettings s;
    s.database = banco;
    s.user = QString::fromLatin1(testsupport::kProductUser);
    s.password = QString::fromLatin1(testsupport::kProductPassword);
    return s;
}

QListWidget* lista(QDialog& d) {
    return campo<QListWidget>(d, "CheckVINCULO");
}

QStringList itens(QDialog& d) {
    QStringList t;
    for (int i = 0; i < lista(d)->count(); ++i)
        t << lista(d)->item(i)->text();
    return t;
}

// The ticked items' texts, in list order.
QStringList marcados(QDialog& d) {
    QStringList t;
    for (int i = 0; i < lista(d)->count(); ++i)
        if (lista(d)->item(i)->checkState() == Qt::Checked)
            t << lista(d)->item(i)->text();
    return t;
}

// Requires exactly one exact match, so a mistyped or duplicated text fails instead of ticking
// nothing. A failed ASSERT returns only from this helper, and the calling test goes on.
void marca(QDialog& d, const QString& texto, bool marcado = true) {
    const auto achados = lista(d)->findItems(texto, Qt::MatchExactly);
    ASSERT_EQ(achados.size(), 1) << texto.toStdString();
    achados.first()->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
}

QPushButton* botao(QDialog& d, const char* nome) {
    return campo<QPushButton>(d, nome);
}

QLabel* rotulo(QDialog& d, const char* nome) {
    return campo<QLabel>(d, nome);
}

class Vinculo : public ::testing::Test {
protected:
    // Each test gets a fresh 2025 database in its own temporary folder. conexao_ is the connection
    // the dialog is given.
    void SetUp() override {
        ASSERT_TRUE(pasta_.isValid());
        banco_ = testsupport::createProductDatabase(pasta_.path(), 2025);
        conexao_ = std::make_unique<platform::Connection>(conexaoEm(banco_));
    }

    // Runs statements through a connection of their own, committed.
    void executa(const QStringList& comandos) {
        platform::Connection c(conexaoEm(banco_));
        for (const QString& sql : comandos) {
            platform::Query q(c);
            q.setSql(sql);
            // Each statement runs in its own query on the helper's connection, which ends when the
            // helper returns.
            q.execute();
        }
    }

    // SIOPS_VINCULO of the client row as committed; an invalid QVariant for NULL.
    QVariant armazenado() {
        platform::Connection c(conexaoEm(banco_));
        platform::Query q(c);
        q.setSql("SELECT SIOPS_VINCULO FROM CADCLI");
        q.open();
        EXPECT_TRUE(q.next());
        const QVariant v = q.value(0);
        q.close();
        return v;
    }

    void guarda(const QString& valor) {
        platform::Connection c(conexaoEm(banco_));
        platform::Query q(c);
        // There is no WHERE clause, so every CADCLI row gets the value.
        q.setSql("UPDATE CADCLI SET SIOPS_VINCULO = :V");
        q.setText("V", valor);
        q.execute();
    }

    // Shows the dialog as the main window does and returns its result.
    int mostra(ScriptedResponder::ModalScript script) {
        // The script is queued before the dialog is built. The responder runs it when execModal is
        // called, and the script's return value becomes the result.
        respostas_.answerModal(std::move(script));
        // A new dialog is built on each call, so each showing reads the stored choice afresh.
        TFrmVinculo tela(*conexao_);
        return platform::ui::execModal(tela);
    }

    // The success message, as the plain message dialog shows it.
    void esperaSucesso(size_t indice) {
        // Record 0 is the dialog itself, so the message is expected at a later index.
        ASSERT_GT(respostas_.shown().size(), indice);
        const auto& s = respostas_.shown()[indice];
        EXPECT_EQ(s.kind, ShownKind::PlainMessage);
        EXPECT_EQ(s.text, "Parâmetros Salvos Com Sucesso!");
        EXPECT_EQ(s.caption, platform::ui::applicationTitle());
    }

    QTemporaryDir pasta_;
    QString banco_;
    std::unique_ptr<platform::Connection> conexao_;
    ScriptedResponder respostas_;
};

// Where the list draws an item's text, right of its check box.
QRect textoDoItem(QListWidget& l, int linha) {
    QListWidgetItem* item = l.item(linha);
    QStyleOptionViewItem opcao;
    opcao.initFrom(l.viewport());
    opcao.widget = &l;
    opcao.font = l.font();
    opcao.fontMetrics = l.fontMetrics();
    opcao.rect = l.visualItemRect(item);
    opcao.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    opcao.checkState = item->checkState();
    opcao.text = item->text();
    opcao.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    return l.style()->subElementRect(QStyle::SE_ItemViewItemText, &opcao, &l);
}

TEST_F(Vinculo, window_as_the_users_know_it) {
    const int resultado = mostra([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "DESPESAS CUSTEADAS C/ RECURSO VINCULADO/");
        // Its drawn size at least, and fixed.
        EXPECT_GE(d.width(), 487);
        EXPECT_GE(d.height(), 425);
        EXPECT_EQ(d.minimumSize(), d.maximumSize());
        EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_EQ(rotulo(d, "Panel2")->text(), "GRUPO DE VINCULOS");
        EXPECT_EQ(rotulo(d, "Label4")->text(),
                  "Selecione os Grupos de Vinculos que deseja Utilizar para "
                  "a geração do Arquivo:");
        EXPECT_EQ(rotulo(d, "Label2")->text(), "DESPESAS CUSTEADAS C/ RECURSO VINCULADO.");
        EXPECT_EQ(rotulo(d, "Label3")->text(),
                  "Por padrão o sistema vai usar todos os VINCULOS que começarem  com 2 (dois)\n"
                  "mesmo se não escolher nenhum vinculo acima.\n\n"
                  "Se escolher algum o sistema ignora o critério citado acima e adota os "
                  "vinculos selecionados.");
        // Top to bottom: the caption strip, the two texts, the list, the note, the buttons;
        // every text whole, and the list shows every group whole without scrolling.
        using testsupport::acima;
        EXPECT_TRUE(acima(*rotulo(d, "Panel2"), *rotulo(d, "Label4")));
        EXPECT_TRUE(acima(*rotulo(d, "Label4"), *rotulo(d, "Label2")));
        EXPECT_TRUE(acima(*rotulo(d, "Label2"), *lista(d)));
        EXPECT_TRUE(acima(*lista(d), *rotulo(d, "Label3")));
        for (const char* b : {"Button1", "btnOk", "BitBtn1"})
            EXPECT_TRUE(acima(*rotulo(d, "Label3"), *botao(d, b))) << b;
        EXPECT_TRUE(testsupport::aEsquerda(*botao(d, "Button1"), *botao(d, "btnOk")));
        EXPECT_TRUE(testsupport::aEsquerda(*botao(d, "btnOk"), *botao(d, "BitBtn1")));
        for (const char* r : {"Panel2", "Label4", "Label2", "Label3"})
            EXPECT_TRUE(testsupport::textoCabe(*rotulo(d, r)));
        for (const char* b : {"Button1", "btnOk", "BitBtn1"})
            EXPECT_TRUE(testsupport::textoCabe(*botao(d, b)));
        for (int i = 0; i < lista(d)->count(); ++i) {
            QListWidget& l = *lista(d);
            // A row whose visual rectangle lies inside the viewport is fully visible without
            // scrolling.
            EXPECT_TRUE(l.viewport()->rect().contains(l.visualItemRect(l.item(i)))) << i;
            EXPECT_LE(l.fontMetrics().horizontalAdvance(l.item(i)->text()),
                      textoDoItem(l, i).width())
                << i;
        }
        EXPECT_EQ(botao(d, "Button1")->text(), "Apagar Itens Selecionados");
        EXPECT_EQ(botao(d, "btnOk")->text(), "&Salvar");
        EXPECT_TRUE(botao(d, "btnOk")->isDefault());
        EXPECT_EQ(botao(d, "BitBtn1")->text(), "&Cancela");
        // Only the groups that some allocation uses, by code, unticked.
        EXPECT_EQ(itens(d), (QStringList{item001, item002, item003}));
        EXPECT_TRUE(marcados(d).isEmpty());
        for (int i = 0; i < lista(d)->count(); ++i)
            EXPECT_TRUE(lista(d)->item(i)->flags().testFlag(Qt::ItemIsUserCheckable));
        // Rejected without clicking anything, so nothing is saved and the column stays NULL, as
        // checked at the end of the test.
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(resultado, QDialog::Rejected);
    ASSERT_EQ(respostas_.shown().size(), 1u);
    EXPECT_EQ(respostas_.shown()[0].objectName, "FrmVinculo");
    EXPECT_FALSE(armazenado().isValid());
}

// The picture of an item's check box in the list as it is drawn.
QImage caixa(QListWidget& l, int linha) {
    QListWidgetItem* item = l.item(linha);
    QStyleOptionViewItem opcao;
    opcao.initFrom(l.viewport());
    opcao.widget = &l;
    opcao.rect = l.visualItemRect(item);
    opcao.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    opcao.checkState = item->checkState();
    opcao.text = item->text();
    opcao.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    const QRect r = l.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opcao, &l);
    return l.viewport()->grab().toImage().copy(r);
}

// Difference of grey levels on a 0 to 255 scale, e.g. 255 for black against white.
int contraste(const QColor& a, const QColor& b) {
    return qAbs(qGray(a.rgb()) - qGray(b.rgb()));
}

TEST_F(Vinculo, unticked_boxes_are_framed_boxes_under_the_window_painters) {
    // The main window's painters, as the dialog meets them in the program.
    PintorFoco foco;
    PintorEstilo estilo;
    mostra([](QDialog& d) -> int {
        QListWidget* l = lista(d);
        // Row 1 is ticked so that it can be compared with rows 0 and 2, which stay unticked.
        l->item(1)->setCheckState(Qt::Checked);
        for (const bool focada : {false, true}) {
            if (focada) {
                l->setFocus(); // the focus painter colours the list money green
                EXPECT_EQ(l->palette().color(QPalette::Base), PintorFoco::CorFoco);
            }
            // Lets the focus and palette changes repaint before the viewport is grabbed.
            QCoreApplication::processEvents();
            for (const int linha : {0, 2}) {
                const QImage imagem = caixa(*l, linha);
                EXPECT_GE(imagem.width(), 9);
                EXPECT_GE(imagem.height(), 9);
                // Pixel reads on a smaller image would fall outside it; the checks above have
                // already failed.
                if (imagem.width() < 9 || imagem.height() < 9)
                    continue;
                // Samples the middle row: the left edge pixel as the frame and the centre pixel as
                // the fill. The right edge must match the left, so the frame is on both sides.
                const int meio = imagem.height() / 2;
                const QColor borda = imagem.pixelColor(0, meio);
                const QColor fundo = imagem.pixelColor(imagem.width() / 2, meio);
                EXPECT_EQ(fundo, QColor(Qt::white)) << linha << (focada ? " focused" : "");
                EXPECT_GT(contraste(borda, fundo), 100) << linha << (focada ? " focused" : "");
                EXPECT_EQ(imagem.pixelColor(imagem.width() - 1, meio), borda) << linha;
            }
            // A ticked box shows its mark in the middle.
            const QImage marcada = caixa(*l, 1);
            bool marca = false;
            // Scans the inside of the box, leaving a 2-pixel rim so the frame is not counted. Any
            // pixel more than 60 grey levels away from white counts as the mark.
            for (int x = 2; x < marcada.width() - 2; ++x)
                for (int y = 2; y < marcada.height() - 2; ++y)
                    marca = marca || contraste(marcada.pixelColor(x, y), Qt::white) > 60;
            EXPECT_TRUE(marca) << (focada ? "focused" : "");
        }
        return int(QDialog::Rejected);
    });
}

// The dialog's texts keep the line breaks they were written with, whatever the font: each shows
// on exactly its own lines, none wrapped.
struct CasoLinhas {
    const char* rotulo;
    int linhas;
};
void PrintTo(const CasoLinhas& c, std::ostream* os) {
    *os << c.rotulo;
}

class VinculoTextos : public Vinculo, public ::testing::WithParamInterface<CasoLinhas> {};

TEST_P(VinculoTextos, a_text_shows_on_its_own_lines_only) {
    mostra([](QDialog& d) {
        const QLabel* r = rotulo(d, GetParam().rotulo);
        const QFontMetrics medidas(r->font());
        const QRect area = r->contentsRect();
        // Label3 reads "line\nline\n\nline", so splitting it gives 4 pieces, the blank one
        // included.
        const QStringList linhas = r->text().split(u'\n');
        EXPECT_EQ(linhas.size(), GetParam().linhas);
        for (const QString& linha : linhas)
            EXPECT_LE(medidas.horizontalAdvance(linha), area.width()) << linha.toStdString();
        // Laid out in the label's width as a wrapping label would, it takes no more lines than
        // its own, and the label is tall enough for them.
        const QRect proprias = medidas.boundingRect(QRect(0, 0, 10000, 10000), 0, r->text());
        const QRect naLargura = medidas.boundingRect(area, Qt::TextWordWrap, r->text());
        EXPECT_EQ(naLargura.height(), proprias.height()) << "in " << area.width() << " px";
        EXPECT_GE(area.height(), proprias.height());
        return int(QDialog::Rejected);
    });
}

// The name generator uses the label's name as the test's name.
INSTANTIATE_TEST_SUITE_P(Rotulos, VinculoTextos,
                         ::testing::Values(CasoLinhas{"Label4", 1}, CasoLinhas{"Label2", 1},
                                           // two lines, a blank one, and the last
                                           CasoLinhas{"Label3", 4}),
                         [](const auto& info) { return std::string(info.param.rotulo); });

// Where the list draws an item's check box.
QRect caixaDoItem(QListWidget& l, int linha) {
    QListWidgetItem* item = l.item(linha);
    QStyleOptionViewItem opcao;
    opcao.initFrom(l.viewport());
    opcao.widget = &l;
    opcao.rect = l.visualItemRect(item);
    opcao.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    opcao.checkState = item->checkState();
    return l.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opcao, &l);
}

TEST_F(Vinculo, check_boxes_of_adjacent_rows_keep_a_gap) {
    // Under the main window's painters, which draw the boxes framed, and without them.
    for (const bool pintores : {false, true}) {
        // The check runs without and then with the style painter. The unique_ptr limits the
        // painter to its own loop pass.
        SCOPED_TRACE(pintores ? "painted" : "plain");
        std::unique_ptr<PintorEstilo> estilo;
        if (pintores)
            estilo = std::make_unique<PintorEstilo>();
        mostra([](QDialog& d) {
            QCoreApplication::processEvents();
            QListWidget& l = *lista(d);
            EXPECT_GE(l.count(), 3);
            for (int i = 0; i + 1 < l.count(); ++i) {
                const QRect acima = caixaDoItem(l, i), abaixo = caixaDoItem(l, i + 1);
                // bottom() is inclusive, so the free rows are the lower top minus the upper bottom
                // minus 1. An upper bottom of 20 and a lower top of 23 give 2 rows.
                EXPECT_GE(abaixo.top() - acima.bottom() - 1, 2)
                    << "rows " << i << " and " << i + 1 << ": " << acima.top() << "-"
                    << acima.bottom() << ", " << abaixo.top() << "-" << abaixo.bottom();
            }
            return int(QDialog::Rejected);
        });
    }
}

struct CasoMarcas {
    const char* armazenado;
    QStringList marcados;
};
void PrintTo(const CasoMarcas& c, std::ostream* os) {
    *os << '"' << c.armazenado << '"';
}

class VinculoMarcas : public Vinculo, public ::testing::WithParamInterface<CasoMarcas> {};

TEST_P(VinculoMarcas, stored_groups_are_ticked_when_shown) {
    // The value is stored before the dialog is built, so the dialog reads it when it fills the
    // list.
    guarda(QString::fromUtf8(GetParam().armazenado));
    mostra([](QDialog& d) {
        EXPECT_EQ(itens(d).size(), 3);
        EXPECT_EQ(marcados(d), GetParam().marcados);
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(respostas_.count(ShownKind::PlainMessage), 0);
}

// "004001" ticks only 001, since no item begins with 004. "03" is shorter than one group and ticks
// nothing. "003001" ticks in list order, not in stored order.
INSTANTIATE_TEST_SUITE_P(
    Casos, VinculoMarcas,
    ::testing::Values(CasoMarcas{"", {}}, CasoMarcas{"001003", {item001, item003}},
                      // by the first two groups; the seventh character is ignored
                      CasoMarcas{"0010020", {item001, item002}},
                      // 004 is no longer listed: not shown
                      CasoMarcas{"004001", {item001}}, CasoMarcas{"03", {}},
                      CasoMarcas{"003001", {item001, item003}}));

TEST_F(Vinculo, salvar_stores_the_ticked_items_in_list_order_and_drops_unlisted_groups) {
    // Ticks 003 when shown. Saving after ticking 001 gives "001003": list order, with 004 dropped
    // because no listed item has it.
    guarda("004003");
    // Answers are queued before the showing and used in the order the boxes appear.
    respostas_.answerMessage(Button::Ok); // the success message
    const int resultado = mostra([](QDialog& d) {
        marca(d, item001);
        botao(d, "btnOk")->click();
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    EXPECT_EQ(resultado, QDialog::Accepted);
    EXPECT_EQ(armazenado().toString(), "001003");
    ASSERT_EQ(respostas_.shown().size(), 2u);
    esperaSucesso(1);
}

TEST_F(Vinculo, salvar_with_nothing_ticked_stores_null_before_reporting_success) {
    guarda("001002");
    respostas_.answerMessage(Button::Ok); // the success message
    const int resultado = mostra([](QDialog& d) {
        EXPECT_EQ(marcados(d), (QStringList{item001, item002}));
        marca(d, item001, false);
        marca(d, item002, false);
        botao(d, "btnOk")->click();
        return d.result();
    });
    EXPECT_EQ(resultado, QDialog::Accepted);
    // Unticking everything and saving leaves NULL, not an empty string.
    EXPECT_FALSE(armazenado().isValid());
    ASSERT_EQ(respostas_.shown().size(), 2u);
    esperaSucesso(1);
}

TEST_F(Vinculo, a_code_with_a_quote_is_stored_as_it_reads) {
    // The quote is doubled inside the SQL literal, so the stored code is the three characters D'A.
    executa({"INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('D''A', 'Grupo D''Água')",
             "UPDATE RECDIS SET VINGRUPO = 'D''A' WHERE FICHA = 8"});
    respostas_.answerMessage(Button::Ok); // the success message
    mostra([](QDialog& d) {
        marca(d, "D'A - Grupo D'Água");
        botao(d, "btnOk")->click();
        return d.result();
    });
    EXPECT_EQ(armazenado().toString(), "D'A");
    esperaSucesso(1);
    // The second showing must tick the item again, closing the round trip through the database.
    mostra([](QDialog& d) {
        EXPECT_EQ(marcados(d), QStringList{"D'A - Grupo D'Água"});
        return int(QDialog::Rejected);
    });
}

TEST_F(Vinculo, apagar_stores_null_at_once_and_cancela_keeps_it) {
    guarda("002");
    // Captures this so the stored value can be read while the dialog is still open.
    const int resultado = mostra([this](QDialog& d) {
        EXPECT_EQ(marcados(d), QStringList{item002});
        marca(d, item003);
        // Button1 clears every tick, including the one just added, and writes NULL at once.
        botao(d, "Button1")->click();
        EXPECT_TRUE(d.isVisible()); // stays open, no message
        EXPECT_TRUE(marcados(d).isEmpty());
        // This read goes through a separate connection, so seeing NULL means the clear was already
        // committed.
        EXPECT_FALSE(armazenado().isValid()); // committed already
        marca(d, item001);
        // Cancela afterwards does not save the new tick on 001.
        botao(d, "BitBtn1")->click();
        return d.result();
    });
    EXPECT_EQ(resultado, QDialog::Rejected);
    EXPECT_FALSE(armazenado().isValid());
    EXPECT_EQ(respostas_.shown().size(), 1u); // the dialog only
}

TEST_F(Vinculo, cancela_and_escape_store_nothing_enter_saves) {
    guarda("001");
    EXPECT_EQ(mostra([](QDialog& d) {
                  marca(d, item002);
                  botao(d, "BitBtn1")->click();
                  return d.result();
              }),
              QDialog::Rejected);
    EXPECT_EQ(mostra([](QDialog& d) {
                  marca(d, item002);
                  // Escape rejects the dialog just as Cancela does.
                  QTest::keyClick(&d, Qt::Key_Escape);
                  return d.result();
              }),
              QDialog::Rejected);
    EXPECT_EQ(armazenado().toString(), "001");
    EXPECT_EQ(respostas_.count(ShownKind::PlainMessage), 0);

    respostas_.answerMessage(Button::Ok); // the success message
    EXPECT_EQ(mostra([](QDialog& d) {
                  marca(d, item002);
                  lista(d)->setFocus();
                  // Return on the list triggers btnOk, the default button.
                  QTest::keyClick(lista(d), Qt::Key_Return);
                  return d.result();
              }),
              QDialog::Accepted);
    // 001 was stored and 002 was ticked, so list order gives "001002".
    EXPECT_EQ(armazenado().toString(), "001002");
    EXPECT_EQ(respostas_.count(ShownKind::PlainMessage), 1);
}

// Codes shorter than three characters store part of the separator, and tick the same item again.
struct CasoCurto {
    QStringList marcar;
    const char* armazenado;
};
void PrintTo(const CasoCurto& c, std::ostream* os) {
    *os << '"' << c.armazenado << '"';
}

class VinculoCurto : public Vinculo, public ::testing::WithParamInterface<CasoCurto> {};

TEST_P(VinculoCurto, round_trips) {
    // Adds the short codes 7 and 12 and gives them to allocations 8 and 9, so they appear in the
    // list.
    executa({"INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('7', 'Grupo Sete')",
             "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('12', 'Grupo Doze')",
             "UPDATE RECDIS SET VINGRUPO = '7' WHERE FICHA = 8",
             "UPDATE RECDIS SET VINGRUPO = '12' WHERE FICHA = 9"});
    respostas_.answerMessage(Button::Ok); // the success message
    mostra([](QDialog& d) {
        // Listed by code as text, so "12" comes before "7".
        EXPECT_EQ(itens(d),
                  (QStringList{item001, item002, item003, "12 - Grupo Doze", "7 - Grupo Sete"}));
        for (const QString& t : GetParam().marcar)
            marca(d, t);
        botao(d, "btnOk")->click();
        return d.result();
    });
    EXPECT_EQ(armazenado().toString(), QString::fromUtf8(GetParam().armazenado));
    mostra([](QDialog& d) {
        EXPECT_EQ(marcados(d), GetParam().marcar);
        return int(QDialog::Rejected);
    });
}

// The third case concatenates "001", "12 " and "7 -" in list order to give "00112 7 -".
INSTANTIATE_TEST_SUITE_P(Casos, VinculoCurto,
                         ::testing::Values(CasoCurto{{"7 - Grupo Sete"}, "7 -"},
                                           // a trailing blank, kept by the column
                                           CasoCurto{{"12 - Grupo Doze"}, "12 "},
                                           CasoCurto{{item001, "12 - Grupo Doze", "7 - Grupo Sete"},
                                                     "00112 7 -"}));

TEST_F(Vinculo, database_without_the_column_reaches_the_default_error_handler) {
    // Without the column, reading the stored choice and both of the dialog's writes fail. The
    // three answers queued below cover those three error boxes.
    executa({"ALTER TABLE CADCLI DROP SIOPS_VINCULO"});
    respostas_.answerMessage(Button::Ok); // showing: the stored choice cannot be read
    respostas_.answerMessage(Button::Ok); // "&Salvar"
    respostas_.answerMessage(Button::Ok); // "Apagar Itens Selecionados"
    const int resultado = mostra([](QDialog& d) {
        EXPECT_EQ(itens(d).size(), 3); // the list was filled before
        marca(d, item001);
        botao(d, "btnOk")->click();
        // The failed save leaves the dialog open.
        EXPECT_TRUE(d.isVisible());
        botao(d, "Button1")->click();
        EXPECT_EQ(marcados(d), QStringList{item001}); // the failed update changed nothing
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(resultado, QDialog::Rejected);
    // The showing's box comes first: the dialog is recorded once it is on screen.
    EXPECT_EQ(respostas_.shown().size(), 4u);
    EXPECT_EQ(respostas_.count(ShownKind::ModalWindow), 1);
    EXPECT_EQ(respostas_.count(ShownKind::MessageBox), 3);
    for (const auto& s : respostas_.shown()) {
        if (s.kind != ShownKind::MessageBox)
            continue;
        EXPECT_EQ(s.icon, Icon::Error);
        EXPECT_EQ(s.caption, platform::ui::applicationTitle());
        EXPECT_TRUE(s.text.contains("SIOPS_VINCULO")) << s.text.toStdString();
    }
    EXPECT_EQ(respostas_.count(ShownKind::PlainMessage), 0);
}

// ---------------------------------------------------------------- the main window's entry

class VinculoPrincipal : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    std::unique_ptr<Tdm> modulo;

    // Builds a program folder with a KLEV.INI that points at a data folder holding the 2025
    // fixture database under ARQ2025. It then creates the data module and sets the global dm that
    // the main window uses.
    void SetUp() override {
        const QString programa = tmp.path() + "/prog/";
        const QString dados = tmp.path() + "/dados/";
        QDir().mkpath(programa);
        QDir().mkpath(dados + "ARQ2025");
        DefinePastaPrograma(programa);
        QFile ini(programa + "KLEV.INI");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The INI lines end in \r\n.
        ini.write("[KLEV]\r\nano=2025\r\nCaminho_Base_Dados=" + dados.toUtf8() + "\r\n");
        ini.close();
        testsupport::createProductDatabase(dados + "ARQ2025", 2025);
        modulo = std::make_unique<Tdm>();
        dm = modulo.get();
        dm->DataModuleCreate();
    }
    void TearDown() override {
        // The global is cleared before the module is destroyed, so dm is never left pointing at
        // freed memory.
        dm = nullptr;
        modulo.reset();
        DefinePastaPrograma(QString());
    }
};

TEST_F(VinculoPrincipal, hidden_menu_entry_shows_the_dialog_modally_and_frees_it) {
    ScriptedResponder respostas;
    TfrmPrincipalSIOPS2013 janela({"xq", "ana"});
    // The menu is hidden, but its action can still be triggered directly.
    EXPECT_FALSE(campo<QMenu>(janela, "Parmetros1")->menuAction()->isVisible());
    QPointer<QDialog> aberta;
    respostas.answerModal([&](QDialog& d) {
        aberta = &d;
        EXPECT_EQ(FrmVinculo, &d);
        EXPECT_EQ(d.parentWidget(), &janela);
        // Three items show that the dialog read the data module's database.
        EXPECT_EQ(itens(d).size(), 3); // on the data module's connection
        marca(d, item003);
        botao(d, "btnOk")->click();
        return d.result();
    });
    respostas.answerMessage(Button::Ok);
    campo<QAction>(janela, "SelecioneosVinculosqueDesejaUtilizar1")->trigger();
    ASSERT_EQ(respostas.count(ShownKind::ModalWindow), 1);
    EXPECT_EQ(respostas.shown()[0].caption, "DESPESAS CUSTEADAS C/ RECURSO VINCULADO/");
    EXPECT_EQ(respostas.count(ShownKind::PlainMessage), 1);
    // The QPointer turns null once the dialog is deleted, which shows the main window freed it
    // after the modal call.
    EXPECT_TRUE(aberta.isNull()); // freed
    EXPECT_EQ(FrmVinculo, nullptr);

    // The saved choice is read back through the data module's own connection.
    platform::Query q(dm->Conexao);
    q.setSql("SELECT SIOPS_VINCULO FROM CADCLI");
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "003");
}

} // namespace
