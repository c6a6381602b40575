#pragma once
// The relationship editor: the modal dialog in which the user relates revenue allocations,
// revenue deductions or expense categories (its mode) of the current and the next year to SIOPS
// codes. The window builds and names its widgets and wires them to EditorRelacionamento, which
// holds the rules.
#include "relationship/EditorRelacionamento.h"
#include "relationship/InteracaoPadrao.h"

#include <QDialog>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <functional>

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QTableView;

namespace platform {
class DataSetModel;
}

// A sheet control whose sheet changes by the user first ask a handler, which may withhold them.
// Changes made by code are not asked about.
class PaginaFolhas : public QTabWidget {
    Q_OBJECT
public:
    explicit PaginaFolhas(QWidget* parent = nullptr);
    // Called with the index of the sheet to be shown; false keeps the current sheet.
    std::function<bool(int)> aoMudar;
    // A change asked for by the user (a tab click, Ctrl+Tab): asks, then changes.
    bool mudaPara(int indice);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
};

// Cell painting of the six account grids.
class PintaGridRelacionamento : public QStyledItemDelegate {
    Q_OBJECT
public:
    PintaGridRelacionamento(const EditorRelacionamento& editor, QObject* parent);

    CoresCelula cores(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    const EditorRelacionamento& editor_;
};

class TFRelacionar : public QDialog, private InteracaoPadrao {
    Q_OBJECT
    // First, so that the references to its sets below are bound to a built editor.
    EditorRelacionamento editor_;

public:
    // FormCreate runs here: the data module's current-year connection is disconnected.
    explicit TFRelacionar(QWidget* owner = nullptr);
    ~TFRelacionar() override;

    // Sets the mode before the window is shown: the title names it, the page tabs are hidden
    // with the mode's page made current, the editor takes the mode, and the automatic relation,
    // export and import buttons show except in the deduction mode.
    void DefineModo(PaginaRelacionamento modo);

    EditorRelacionamento& editor() { return editor_; }

    // The six account sets and the code list.
    platform::ClientDataSet& cdsRECEITA;
    platform::ClientDataSet& cdsRECEITA_A;
    platform::ClientDataSet& cdsDESPESA;
    platform::ClientDataSet& cdsDESPESA_A;
    platform::ClientDataSet& cdsDEDUZ;
    platform::ClientDataSet& cdsDEDUZ_A;
    platform::ClientDataSet& cdsXML;
    // The relation file being built or read by the export and the import.
    platform::ClientDataSet cdsDADOS;

    void FormShow();
    void LimparaCampo1Click();
    void btnOKClick();
    void btncancelarClick();
    void RzPageControlRChanging(int novaFolha, bool& permite);
    void RzPageControlDChanging(int novaFolha, bool& permite);
    void RzPageControlAChanging(int novaFolha, bool& permite);
    void BitRelacionarClick();
    void BntExportarClick();
    void BntImportarClick();
    void DBGridR_BIMKeyDown(QKeyEvent* evento);
    void DBGridR_ANUKeyDown(QKeyEvent* evento);
    void DBGridD_BIMKeyDown(QKeyEvent* evento);
    void DBGridD_ANUKeyDown(QKeyEvent* evento);
    void DBGridDEDUZKeyDown(QKeyEvent* evento);
    void DBGridDEDUZ_ANUKeyDown(QKeyEvent* evento);

    // "&Fechar", Esc and the title bar's close box all end here: the unsaved-changes check,
    // then the close.
    void reject() override;

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The widgets, named as their objects are: tests find them by that name.
    QWidget* PnTitulo;
    QLabel* lblTitulo;
    QPushButton* BitRelacionar;
    QTabWidget* RzPageControlTipo;
    QWidget* TabSheetReceita;
    QWidget* TabSheetDespesa;
    QWidget* TabSheetDeduz;
    PaginaFolhas* RzPageControlR;
    PaginaFolhas* RzPageControlD;
    PaginaFolhas* RzPageControlA;
    QWidget* TabSheetR_BIM;
    QWidget* TabSheetR_ANU;
    QWidget* TabSheetD_BIM;
    QWidget* TabSheetD_ANU;
    QWidget* TabSheetA_BIM;
    QWidget* TabSheetA_ANU;
    QTableView* DBGridR_BIM;
    QTableView* DBGridR_ANU;
    QTableView* DBGridD_BIM;
    QTableView* DBGridD_ANU;
    QTableView* DBGridDEDUZ;
    QTableView* DBGridDEDUZ_ANU;
    QPushButton* BntExportar;
    QPushButton* BntImportar;
    QLabel* lblF2;
    QPushButton* btnOK;
    QPushButton* btncancelar;
    QStatusBar* StatusBar1;
    QMenu* PopLimpar;
    QAction* LimparaCampo1;

    // The sub page control of a page and the grid of a sheet.
    PaginaFolhas* controleFolhas(PaginaRelacionamento pagina) const;
    QTableView* grid(PaginaRelacionamento pagina, FolhaRelacionamento folha) const;

    // InteracaoPadrao: the count goes to the status bar, the years to the sheet captions.
    void mostraContagem(int registros) override;
    void mostraAnos(const QString& ano, const QString& anoSeguinte, bool existeSeguinte) override;

    QTableView* criaGrid(const char* nome, platform::ClientDataSet& cds,
                         PaginaRelacionamento pagina, QWidget* folha);
    PaginaFolhas* criaPagina(const char* nome, PaginaRelacionamento pagina, QWidget* dono,
                             const char* folhaAtual, const char* folhaSeguinte,
                             const char* gridAtual, const char* gridSeguinte);
    void mudaFolha(PaginaRelacionamento pagina, int novaFolha, bool& permite);
    // F2 in a grid of the mode's page: the code lookup on that sheet.
    void teclaGrid(QKeyEvent* evento, PaginaRelacionamento pagina, FolhaRelacionamento folha);

    QLabel* painelStatus_;
    bool mostrada_ = false;
};

// The editor in use while its modal dialog is open; null otherwise.
extern TFRelacionar* FRelacionar;

// A menu entry's handler: creates the editor into FRelacionar, sets its mode, shows it modally
// and frees it after it closes.
void AbreRelacionamento(PaginaRelacionamento modo);
