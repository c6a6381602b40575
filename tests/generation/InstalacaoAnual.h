#pragma once
// A product installation in a temporary folder for the annual run: the program folder with
// KLEV.INI (ano 2025), the data folders ARQ2025 and ARQ2026 holding the fixture databases of both
// years, the TABDEF folder with the SIOPS parameter tables, an output folder for the collector
// files, and a data module `dm` on it.
#include "FixtureDatabase.h"
#include "data/Udm.h"
#include "platform/ui/EventLoop.h"
#include "settings/Configuracao.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class InstalacaoAnual : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString programa, dados, pastaAtual, pastaSeguinte, tabdef, saida;
    std::unique_ptr<Tdm> modulo;

    // `comSeguinte`: whether the next year's database exists.
    void monta(bool comSeguinte = true) {
        ASSERT_TRUE(tmp.isValid());
        programa = tmp.path() + "/prog/";
        dados = tmp.path() + "/dados/";
        pastaAtual = dados + "ARQ2025/";
        pastaSeguinte = dados + "ARQ2026/";
        tabdef = dados + "TABDEF/";
        saida = tmp.path() + "/saida/";
        for (const QString& p : {programa, pastaAtual, pastaSeguinte, saida})
            ASSERT_TRUE(QDir().mkpath(p));
        DefinePastaPrograma(programa);
        escreve(programa + "KLEV.INI",
                "[KLEV]\r\nano=2025\r\nCaminho_Base_Dados=" + dados.toUtf8() + "\r\n");
        testsupport::createProductDatabase(pastaAtual, 2025);
        if (comSeguinte)
            testsupport::createProductDatabase(pastaSeguinte, 2026);
        testsupport::copyParameterTables(tabdef);
        ExisteBaseSeguinte = false;
        modulo = std::make_unique<Tdm>();
        dm = modulo.get();
        modulo->DataModuleCreate();
    }

    void TearDown() override {
        if (modulo)
            modulo->DataModuleDestroy();
        dm = nullptr;
        modulo.reset();
        ExisteBaseSeguinte = false;
        DefinePastaPrograma(QString());
        platform::ui::resetTerminateRequest();
    }

    QString baseAtual() const { return pastaAtual + "KLEV2025.FDB"; }
    QString baseSeguinte() const { return pastaSeguinte + "KLEV2026.FDB"; }

    static void escreve(const QString& caminho, const QByteArray& texto) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
    }
    static QByteArray le(const QString& caminho) {
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray("<missing>");
        return f.readAll();
    }
};
