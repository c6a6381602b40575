#pragma once
// The main window: a multiple-document frame that hosts one generator window at a time, checks
// the launch token, shows the program file's date and the version in its caption and the
// exercise year, municipality, version and user in its status bar, and opens the relationship
// editor from its menu.
#include <QDateTime>
#include <QLabel>
#include <QMainWindow>
#include <QStringList>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolButton;
class PintorEstilo;
class PintorFoco;
class TfrmGerador;

inline constexpr const char* TituloAplicacao = "Gerador de Arquivos - SIOPS";
inline constexpr const char* CaptionPrincipal =
    "Gerador de Arquivos - SIOPS - Sistema de Informações sobre Orçamentos Públicos e Saúde";
// The program file whose date the caption shows, looked up by this name in the program folder.
inline constexpr const char* ArquivoPrograma = "SIOPS_KLEV8_2013.EXE";
inline constexpr const char* TokenLancamento = "xq";
inline constexpr const char* MsgSoModuloPrincipal =
    "Este programa só pode ser executado pelo Módulo Principal !";

// A file's last-write time as the caption shows it: local time, seconds rounded down to an even
// number, regional short date, then a blank and the regional long time unless it is midnight.
QString DataHoraArquivo(const QDateTime& ultimaEscrita);

// The caption for the program folder: the design caption, or with the program file's date and
// the version when the program file is there.
QString CaptionComArquivo(const QString& pastaPrograma);

// The status bar's font: `base` at the largest pixel size, none larger than its own, at which
// accented capitals ("Í", "Ã", "É") and descenders fit `altura` pixels when the line is centred
// as a label centres it. The bar keeps its design height whatever font the system gives.
QFont FontePainel(const QFont& base, int altura);

class TfrmPrincipalSIOPS2013 : public QMainWindow {
    Q_OBJECT
public:
    // `argumentos`: the command line without the program name (launch token, user name).
    explicit TfrmPrincipalSIOPS2013(const QStringList& argumentos, QWidget* parent = nullptr);
    ~TfrmPrincipalSIOPS2013() override;

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // Caption, launch check and status bar; run once, when the window is first shown.
    void FormShow();

    void SpeedButton1Click();
    void spGeraAnualClick();
    void spGeraBimClick();
    void Relacionamentoda1Click();
    void RelacionamentodaReceitadeDeduoAdmDireta1Click();
    void RelacionamentodaDespesaAdmDireta1Click();
    void SelecioneosVinculosqueDesejaUtilizar1Click();

    void criaFaixaSuperior();
    void criaBarraLateral();
    void criaMenu();
    void criaBarraStatus();
    void acompanhaExecucoes(TfrmGerador* gerador);

    QToolButton* SpeedButton1 = nullptr;
    QToolButton* spGeraBim = nullptr;
    QToolButton* spGeraAnual = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenu* Parmetros1 = nullptr;
    QAction* SelecioneosVinculosqueDesejaUtilizar1 = nullptr;
    QMenu* RelacionamentodasTabelas1 = nullptr;
    QAction* Relacionamentoda1 = nullptr;
    QAction* RelacionamentodaReceitadeDeduoAdmDireta1 = nullptr;
    QAction* RelacionamentodaDespesaAdmDireta1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    QStringList argumentos_;
    bool mostrada_ = false;
    QMdiArea* mdiArea_ = nullptr;
    QList<QLabel*> paineis_;
    QFont fontePaineis_;
    // The fitted font of the last panel height met: the panels share one height, and fitting
    // measures the font at every size tried.
    int alturaAjustada_ = -1;
    QFont fonteAjustada_;
    PintorFoco* pintorFoco_ = nullptr;
    PintorEstilo* pintorEstilo_ = nullptr;
};

extern TfrmPrincipalSIOPS2013* frmPrincipalSIOPS2013;
