// The guard that keeps tests apart: it sees each process-wide object change and puts it back.
#include "ProcessState.h"

#include "ScriptedResponder.h"
#include "app/UImg.h"
#include "app/UPrincipalSIOPS.h"
#include "data/Udm.h"
#include "dialogs/UAguardeVista.h"
#include "dialogs/UVinculo.h"
#include "generation/UErros.h"
#include "generation/UGeraAnual.h"
#include "generation/UGeraBimestral.h"
#include "platform/text/Regional.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Translation.h"
#include "relationship/ULista.h"
#include "relationship/URelacionar.h"
#include "settings/Configuracao.h"

#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using platform::Regional;

// Never dereferenced: the guard only compares and restores the pointers.
template <class T> T* fake() {
    // A fixed non-null address that the guard's differences print as 0x1000, so the pointer never
    // needs to be valid.
    return reinterpret_cast<T*>(quintptr(0x1000));
}

// Answers every box with Ok, every modal dialog with 0 and every file prompt with an empty string;
// the responder case needs only a distinct responder pointer.
class QuietResponder : public platform::ui::Responder {
public:
    platform::ui::Button answerMessage(const platform::ui::Shown&) override {
        return platform::ui::Button::Ok;
    }
    int answerModal(QDialog&, const platform::ui::Shown&) override { return 0; }
    QString answerFile(const platform::ui::Shown&) override { return {}; }
};

// One case: nome names the instantiated test, muda makes one change, and the first difference line
// must start with relato.
struct Mudanca {
    const char* nome;
    std::function<void()> muda;
    const char* relato; // the start of the line that names the change
};

// Lets GoogleTest print the case by its name instead of dumping bytes.
void PrintTo(const Mudanca& m, std::ostream* os) {
    *os << m.nome;
}

class Guarda : public ::testing::TestWithParam<Mudanca> {
public:
    // A window that outlives every case, to be made the application window.
    static void SetUpTestSuite() { janela = new QWidget; }
    // Runs after every case, by which time the application_window case's guard has set the
    // application window back.
    static void TearDownTestSuite() { delete janela; }
    static inline QWidget* janela = nullptr;
};

TEST_P(Guarda, sees_the_change_and_puts_it_back) {
    // A snapshot taken outside the guard checks afterwards that the guard's restore really undid
    // the change.
    const testsupport::ProcessState antes = testsupport::ProcessState::capture();
    {
        testsupport::ProcessStateGuard guarda;
        // Nothing differs before muda, so any line seen afterwards comes from muda alone.
        EXPECT_TRUE(guarda.changes().isEmpty());
        GetParam().muda();
        const QStringList mudancas = guarda.changes();
        // Exactly one line is required, so a change must not spill into other items
        // (regional_names must leave the separators alone).
        ASSERT_EQ(mudancas.size(), 1) << mudancas.join("\n").toStdString();
        EXPECT_TRUE(mudancas[0].startsWith(GetParam().relato)) << mudancas[0].toStdString();
    }
    // Taken after the guard is destroyed, so the comparison with antes measures what restore left
    // behind.
    const QStringList resto =
        testsupport::ProcessState::differences(antes, testsupport::ProcessState::capture());
    EXPECT_TRUE(resto.isEmpty()) << resto.join("\n").toStdString();
}

// Kept at namespace scope so the responder installed by the responder case stays valid after that
// case ends.
QuietResponder quieto;
// Exists for the whole run; current_directory switches into it and relies on the guard to switch
// back.
QTemporaryDir pastaTemporaria;

INSTANTIATE_TEST_SUITE_P(
    Objetos, Guarda,
    ::testing::Values(
        Mudanca{"data_module", [] { dm = fake<Tdm>(); }, "dm:"},
        Mudanca{"next_year_flag", [] { ExisteBaseSeguinte = !ExisteBaseSeguinte; },
                "ExisteBaseSeguinte:"},
        Mudanca{"transaction", [] { Transacao = fake<platform::Transaction>(); }, "Transacao:"},
        Mudanca{"annual_window", [] { frmGerarAnual = fake<TfrmGerarAnual>(); }, "frmGerarAnual:"},
        Mudanca{"bimonthly_window", [] { frmGerarBimestral = fake<TfrmGerarBimestral>(); },
                "frmGerarBimestral:"},
        Mudanca{"wait_panel", [] { frmAguardeVista = fake<TfrmAguardeVista>(); },
                "frmAguardeVista:"},
        Mudanca{"images", [] { DMImg = fake<TDMImg>(); }, "DMImg:"},
        Mudanca{"main_window", [] { frmPrincipalSIOPS2013 = fake<TfrmPrincipalSIOPS2013>(); },
                "frmPrincipalSIOPS2013:"},
        Mudanca{"error_report", [] { FrmErros = fake<TFrmErros>(); }, "FrmErros:"},
        Mudanca{"relationship_editor", [] { FRelacionar = fake<TFRelacionar>(); }, "FRelacionar:"},
        Mudanca{"pick_list", [] { FLista = fake<TFLista>(); }, "FLista:"},
        Mudanca{"link_groups", [] { FrmVinculo = fake<TFrmVinculo>(); }, "FrmVinculo:"},
        Mudanca{
            "decimal_separator",
            [] { Regional::setDecimalSeparator(Regional::decimalSeparator() == ',' ? '.' : ','); },
            "decimal separator:"},
        Mudanca{"short_date_format", [] { Regional::setShortDateFormat("yy-m-d"); },
                "short date format:"},
        Mudanca{"regional_names",
                [] {
                    // Picks a language that surely differs from the current one: German, or
                    // Italian when German is already loaded.
                    const QLocale outro = Regional::locale().language() == QLocale::German
                                              ? QLocale(QLocale::Italian, QLocale::Italy)
                                              : QLocale(QLocale::German, QLocale::Germany);
                    // Separators and formats kept: only the names change.
                    const QChar d = Regional::decimalSeparator(), m = Regional::thousandSeparator(),
                                ds = Regional::dateSeparator(), ts = Regional::timeSeparator();
                    // The formats are read before loadFrom replaces them, then set back, so only
                    // the regional locale line differs.
                    const QString fd = Regional::shortDateFormat(), ft = Regional::longTimeFormat();
                    Regional::loadFrom(outro);
                    Regional::setDecimalSeparator(d);
                    Regional::setThousandSeparator(m);
                    Regional::setDateSeparator(ds);
                    Regional::setTimeSeparator(ts);
                    Regional::setShortDateFormat(fd);
                    Regional::setLongTimeFormat(ft);
                },
                "regional locale:"},
        Mudanca{"default_locale",
                [] { QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan)); },
                "default QLocale:"},
        Mudanca{"end_request", [] { platform::ui::requestTerminate(); },
                "end of program requested:"},
        Mudanca{"responder", [] { new platform::ui::ResponderGuard(&quieto); },
                "message responder:"},
        Mudanca{"application_title", [] { platform::ui::setApplicationTitle("Outro"); },
                "application title:"},
        Mudanca{"application_window", [] { platform::ui::setApplicationWindow(Guarda::janela); },
                "application window:"},
        Mudanca{"screen_cursor", [] { platform::ui::setScreenCursor(Qt::WaitCursor); },
                "screen cursor:"},
        Mudanca{"qt_translation", [] { platform::ui::loadQtTranslation("pt_BR"); },
                "Qt translation:"},
        Mudanca{"program_folder", [] { DefinePastaPrograma("/opt/outro"); }, "program folder:"},
        Mudanca{"window_left_open",
                [] {
                    // A parentless, shown window that the case never frees; the guard must report
                    // it and delete it.
                    auto* janela = new QWidget;
                    janela->setObjectName("esquecida");
                    janela->show();
                },
                "window left alive: QWidget \"esquecida\""},
        Mudanca{"current_directory", [] { QDir::setCurrent(pastaTemporaria.path()); },
                "current directory:"},
        Mudanca{"variable_set", [] { qputenv("SIOPS_GUARDA_NOVA", "1"); },
                "environment SIOPS_GUARDA_NOVA set"},
        Mudanca{"variable_changed", [] { qputenv("SIOPS_GUARDA", "mudada"); },
                "environment SIOPS_GUARDA:"},
        Mudanca{"variable_unset", [] { qunsetenv("SIOPS_GUARDA"); },
                "environment SIOPS_GUARDA unset"}),
    [](const auto& info) { return std::string(info.param.nome); });

// The window the guard frees is really gone.
TEST(GuardaJanelas, frees_the_windows_made_since) {
    // QPointer turns null when its widget is deleted, which shows whether the guard freed the
    // window.
    QPointer<QWidget> janela;
    {
        testsupport::ProcessStateGuard guarda;
        janela = new QWidget;
        janela->show();
    }
    EXPECT_TRUE(janela.isNull());
}

// The test programs fail a test at once for a box it neither scripted nor read.
TEST(GuardaCaixas, an_unaccounted_box_fails_the_test) {
    // Passes only if the block produces exactly one non-fatal failure containing the text. A box
    // shown with a ScriptedResponder that holds no answer for it produces that failure.
    EXPECT_NONFATAL_FAILURE(
        {
            platform::ui::ScriptedResponder respostas;
            platform::ui::messageBox("Base de Dados do sistema não encontrada", "Erro",
                                     platform::ui::Icon::Error, platform::ui::Button::Ok);
        },
        "unscripted box \"Erro\": Base de Dados do sistema");
    // The answer scripted here is never consumed; the failure is expected when the responder
    // leaves scope at the end of the block.
    EXPECT_NONFATAL_FAILURE(
        {
            platform::ui::ScriptedResponder respostas;
            respostas.answerMessage(platform::ui::Button::Yes);
        },
        "scripted answers never used: 1 message");
}

} // namespace

// Runs during static initialisation, before any test, so SIOPS_GUARDA is already in every captured
// environment. The variable_changed and variable_unset cases depend on that.
int registraVariavel = [] {
    qputenv("SIOPS_GUARDA", "original");
    return 0;
}();
