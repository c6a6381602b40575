#pragma once
// The inconsistency report window: the error memo's text, editable, under a title strip;
// "Imprimir" fills the report's header from the client record and opens the report in a print
// preview (maximized, zoomed to the page width) from which the user prints it or saves a PDF;
// "Sair" closes the window. The text printed is the memo's text when the pages are drawn.
#include "generation/RelatorioErros.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPrinter;
class QPushButton;

namespace platform {
class ClientDataSet;
}

// Fills the report's header from the client record's current row (mexer, CLNT1, ENDERE, CGC):
// opens the dataset, reads it and closes it again, also when it was open before.
void CabecalhoRelatorio(platform::ClientDataSet& qrCliente, RelatorioErros& relatorio);

class TFrmErros : public QDialog {
    Q_OBJECT
public:
    explicit TFrmErros(QWidget* owner = nullptr);
    ~TFrmErros() override;

    // The text the memo shows, before the window opens.
    void mostraTexto(const QString& texto);

    RelatorioErros Relatorio;

    void BitBtn1Click();
    void BitBtn2Click();
    // Before the pages are drawn: the memo's current text goes into the report.
    void RelatorioBeforePrint();
    // Draws the report's pages on the preview's printer.
    void desenhaPaginas(QPrinter* impressora);

private:
    QLabel* lblTitulo;
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1; // "Imprimir"
    QPushButton* BitBtn2; // "Sair"
};

// The window while a generator window shows it; null otherwise.
extern TFrmErros* FrmErros;
