#pragma once
// Company search: a modal list of the entities of TABEMPRESA. The caller shows it through
// platform::ui::execModal and, on Accepted, reads EMPRESA and NOME of cdsLocEmpresa's current
// record; the dataset stays open until the window is freed.
#include "dialogs/CelulaGrid.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/QueryProvider.h"
#include "platform/firebird/Query.h"

#include <QDialog>
#include <QStyledItemDelegate>

class QPushButton;
class QTableView;

namespace platform {
class Connection;
}

// Colours of a data cell of the company grid: rows alternate by the parity of their record
// number (1-based); a cell whose state is exactly selected and/or focused is highlighted.
CoresCelula CoresGridPesquisa(int recNo, EstadosCelula estado);

// Cell painting of the company grid.
class PintaGridPesquisa : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The colours the cell is painted with.
    CoresCelula cores(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

class TFrmPesquisaEmpresa : public QDialog {
    Q_OBJECT
public:
    // Over the data module's current-year connection.
    explicit TFrmPesquisaEmpresa(QWidget* owner = nullptr);
    TFrmPesquisaEmpresa(platform::Connection& conexao, QWidget* owner = nullptr);
    ~TFrmPesquisaEmpresa() override; // FormDestroy

    static const QString SqlLocEmpresa;

private:
    platform::Query sqlLocEmpresa;
    platform::QueryProvider dspLocEmpresa;

public:
    // The companies; its current record is the one chosen.
    platform::ClientDataSet cdsLocEmpresa;

protected:
    void showEvent(QShowEvent* event) override; // FormShow

private:
    platform::DataSetModel* dsLocEmpresa;
    QTableView* gridpesquisa;
    PintaGridPesquisa* pintaGrid;
    QPushButton* btnOk;
    QPushButton* BitBtn1;

    void montaTela();
    void gridpesquisaDblClick();
    void mostraRegistroAtual(int linha);
};
