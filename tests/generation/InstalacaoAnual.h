#pragma once
// A product installation in a temporary folder for the annual run: the program folder with
// KLEV.INI (ano 2025), the data folders ARQ2025 and ARQ2026 holding the fixture databases of both
// years, the TABDEF folder with the SIOPS parameter tables, an output folder for the collector
// files, Brazilian separators, the data module in `dm` and the annual window shown offscreen.
//
// The embedded engine holds a database file while this process has it open, so the data is
// varied (sqlAtual, sqlSeguinte) before conecta() and before the first run.
#include "CampoJanela.h"
#include "InstalacaoDoisAnos.h"
#include "generation/ExecucaoAnual.h"
#include "generation/UGeraAnual.h"
#include "platform/text/Regional.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/EventLoop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class InstalacaoAnual : public InstalacaoDoisAnos {
protected:
    QString saida;
    std::unique_ptr<TfrmGerarAnual> janela;

    // `comSeguinte`: whether the next year's database exists.
    void monta(bool comSeguinte = true) {
        saida = tmp.path() + "/saida/";
        ASSERT_NO_FATAL_FAILURE(criaPastas("prog", "dados", {saida}));
        escreve(programa + "KLEV.INI",
                "[KLEV]\r\nano=2025\r\nCaminho_Base_Dados=" + QFile::encodeName(dados) + "\r\n");
        testsupport::createProductDatabase(pastaAtual, 2025);
        if (comSeguinte)
            testsupport::createProductDatabase(pastaSeguinte, 2026);
        testsupport::copyParameterTables(tabdef);
        ExisteBaseSeguinte = false;
        decimal_ = platform::Regional::decimalSeparator();
        milhar_ = platform::Regional::thousandSeparator();
        formatoData_ = platform::Regional::shortDateFormat();
        platform::Regional::setDecimalSeparator(QLatin1Char(','));
        platform::Regional::setThousandSeparator(QLatin1Char('.'));
        montada_ = true;
    }

    // The window, shown, with folder, version and municipality code; the entity box blank
    // (consolidated).
    TfrmGerarAnual& abre() {
        if (!modulo)
            conecta();
        janela = std::make_unique<TfrmGerarAnual>();
        janela->setAttribute(Qt::WA_DeleteOnClose, false); // owned here
        janela->resize(1000, 700);
        janela->show();
        testsupport::campo<QLineEdit>(*janela, "edCaminho")->setText(saida);
        testsupport::campo<QLineEdit>(*janela, "edVersao")->setText("1.3.0");
        testsupport::campo<QLineEdit>(*janela, "edIBGE")->setText("123456");
        testsupport::campo<QLineEdit>(*janela, "edEmpresa")->setText("");
        return *janela;
    }

    // The run as the button's handler runs it: an escaping error goes to the default handler.
    void gera() {
        platform::ui::guarded([&] { GeraArquivosAnual(*janela); })();
    }

    void TearDown() override {
        janela.reset();
        liberaModulo();
        DefinePastaPrograma(QString());
        platform::ui::resetTerminateRequest();
        if (montada_) {
            platform::Regional::setDecimalSeparator(decimal_);
            platform::Regional::setThousandSeparator(milhar_);
            platform::Regional::setShortDateFormat(formatoData_);
        }
    }

    static QByteArray le(const QString& caminho) {
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray("<missing>");
        return f.readAll();
    }

private:
    bool montada_ = false;
    QChar decimal_, milhar_;
    QString formatoData_;
};
