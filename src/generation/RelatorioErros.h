#pragma once
// The inconsistency report's pages and the error memo's blocks, without widgets: the report
// window (UErros) draws its print preview with RelatorioErros, and the tests draw a PDF with the
// same code.
//
// Page: A4 portrait with 6.35 mm margins. Every page has the header band (32.808 mm) with the
// client's name, address, CGC, exercise year, the title and the page number; below it the memo
// text, from 10.054 mm, 178.594 mm wide, broken at any character where a line is too long, over
// as many pages as it needs. Positions are millimetres from the band's left and top edges (the
// page's margins); a text's position is the top-left corner of its line.
#include <QFont>
#include <QPageLayout>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QPrinter;

// Font families of the report and of the error memos, chosen here alone. The report was laid out
// for two printer fonts that no printer or PDF here has, "Draft 10cpi" (fixed pitch) and
// "Roman 20cpi" (serif); the Liberation families (Debian's fonts-liberation) stand in at the same
// point sizes. "Courier New" is kept by name: fontconfig gives its metric-compatible Liberation
// Mono.
namespace FontesRelatorio {
inline constexpr const char* Fixa = "Liberation Mono";      // for "Draft 10cpi"
inline constexpr const char* Serifada = "Liberation Serif"; // for "Roman 20cpi"
inline constexpr const char* Memo = "Courier New";

QFont fixa(double pontos, bool negrito);
QFont serifada(double pontos);
QFont memo(double pontos);
} // namespace FontesRelatorio

// The lines ESCREVE_ERRO appends to an error memo: "P" a problem block (the rule and MSG), "S" a
// solution block (the rule, MSG, a dashed line and an empty line); any other TIPO, compared
// exactly (case-sensitive), none.
QStringList LinhasErro(const QString& MSG, const QString& TIPO);

class RelatorioErros {
public:
    // Header texts (from the client record) and the memo text.
    QString lblNome;
    QString lblEndereco;
    QString lblCGC;
    QString lblExercicio;
    QString ppMemo1;

    static const QString Titulo;

    // A4 portrait, 6.35 mm margins. Set it on the device before drawing.
    static QPageLayout layoutPagina();

    // The page number as printed.
    static QString textoPagina(int pagina);

    // Draws the pages on the device (the preview's printer, a PDF writer), from its current
    // page, in the device's paint rectangle: every page, or those of the device's page ranges
    // when it has any (the print dialog's "from" and "to"). Returns the report's number of pages.
    int imprime(QPagedPaintDevice& dispositivo) const;

    // Prints on the print dialog's printer. Printed to a file (a PDF), the pages are drawn in
    // memory and the file is written as a whole (platform::replaceFile), so a write that fails
    // half way (a full disk) leaves no cut file under the name, and an old file stays as it was;
    // it raises platform::Error "Não foi possível gravar o arquivo "<name>": <reason>". A name
    // that is a pipe or a device is refused, never opened. Otherwise the pages go to the printer
    // (or the preview) as imprime draws them.
    int imprimeNaImpressora(QPrinter& impressora) const;
};
