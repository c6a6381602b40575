#pragma once
// An installation for bimonthly runs in a temporary folder: program folder with KLEV.INI (year
// 2025), the year's data folder with KLEV2025.FDB made from the fixtures, the TABDEF folder with
// the fixture parameter tables, an output folder, the data module in `dm`, Brazilian separators,
// and the bimonthly window shown offscreen with its entries filled.
#include "CampoJanela.h"
#include "FixtureDatabase.h"
#include "data/Udm.h"
#include "generation/UGeraBimestral.h"
#include "platform/text/Regional.h"
#include "settings/Configuracao.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

class InstalacaoBimestral {
public:
    QTemporaryDir tmp;
    QString programa, dados, pastaD, tabdef, saida, base;
    std::unique_ptr<Tdm> modulo;

    InstalacaoBimestral() {
        if (!tmp.isValid())
            throw std::runtime_error("no temporary folder");
        programa = tmp.path() + "/prog/";
        dados = tmp.path() + "/KLEV_8/";
        pastaD = dados + "ARQ2025/";
        tabdef = dados + "TABDEF/";
        saida = tmp.path() + "/saida/";
        for (const QString& p : {programa, pastaD, tabdef, saida})
            QDir().mkpath(p);
        DefinePastaPrograma(programa);
        QFile ini(programa + "KLEV.INI");
        if (!ini.open(QIODevice::WriteOnly))
            throw std::runtime_error("KLEV.INI");
        ini.write("[KLEV]\r\nano=2025\r\nCaminho_Base_Dados=" + QFile::encodeName(dados) + "\r\n");
        ini.close();
        base = testsupport::createProductDatabase(pastaD, 2025);
        testsupport::copyParameterTables(tabdef);

        decimal_ = platform::Regional::decimalSeparator();
        milhar_ = platform::Regional::thousandSeparator();
        formatoData_ = platform::Regional::shortDateFormat();
        platform::Regional::setDecimalSeparator(QLatin1Char(','));
        platform::Regional::setThousandSeparator(QLatin1Char('.'));
    }

    ~InstalacaoBimestral() {
        janela.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (dm == modulo.get())
            dm = nullptr;
        modulo.reset();
        DefinePastaPrograma(QString());
        platform::Regional::setDecimalSeparator(decimal_);
        platform::Regional::setThousandSeparator(milhar_);
        platform::Regional::setShortDateFormat(formatoData_);
    }

    // Varies the data; only before conecta() (the embedded engine holds the file while open).
    void sql(const QString& comandos) { testsupport::executeSql(base, comandos); }

    // The data module on the installation's database.
    void conecta() {
        modulo = std::make_unique<Tdm>();
        dm = modulo.get();
        modulo->DataModuleCreate();
    }

    // The window, shown, with folder, version, municipality code and bimester (index 0..5, -1
    // for none); the entity box blank (consolidated).
    TfrmGerarBimestral& abre(int bimestre = 1) {
        if (!modulo)
            conecta();
        janela = std::make_unique<TfrmGerarBimestral>();
        janela->setAttribute(Qt::WA_DeleteOnClose, false); // owned here
        janela->resize(1000, 700);
        janela->show();
        testsupport::campo<QLineEdit>(*janela, "edCaminho")->setText(saida);
        testsupport::campo<QLineEdit>(*janela, "edVersao")->setText("1.3.0");
        testsupport::campo<QLineEdit>(*janela, "edIBGE")->setText("123456");
        testsupport::campo<QLineEdit>(*janela, "edEmpresa")->setText("");
        if (bimestre >= 0)
            testsupport::campo<QComboBox>(*janela, "cboReferencia")->setCurrentIndex(bimestre);
        return *janela;
    }

    // "Gerar Arquivos", as the user presses it.
    void gera() { testsupport::campo<QPushButton>(*janela, "btnGeraArq")->click(); }

    std::unique_ptr<TfrmGerarBimestral> janela;

private:
    QChar decimal_, milhar_;
    QString formatoData_;
};
