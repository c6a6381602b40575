#pragma once
// What the fixtures of a two-year product installation share: the program folder and the data
// folder in a temporary folder, with ARQ2025, ARQ2026 and TABDEF in the data folder; data varied
// with isql before conecta() (the embedded engine holds a database file while this process has
// it open); the data module in `dm` and its release.
#include "FixtureDatabase.h"
#include "data/Udm.h"
#include "settings/Configuracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class InstalacaoDoisAnos : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString programa, dados, pastaAtual, pastaSeguinte, tabdef;
    std::unique_ptr<Tdm> modulo;

    // The folders' names (`nomePrograma`, `nomeDados` under the temporary folder) set, the
    // program folder, the years' folders and `outras` made, and the program folder in use.
    // TABDEF is made by the parameter tables' copy.
    void criaPastas(const QString& nomePrograma, const QString& nomeDados,
                    const QStringList& outras = {}) {
        ASSERT_TRUE(tmp.isValid());
        programa = tmp.path() + "/" + nomePrograma + "/";
        dados = tmp.path() + "/" + nomeDados + "/";
        pastaAtual = dados + "ARQ2025/";
        pastaSeguinte = dados + "ARQ2026/";
        tabdef = dados + "TABDEF/";
        for (const QString& p : QStringList{programa, pastaAtual, pastaSeguinte} + outras)
            ASSERT_TRUE(QDir().mkpath(p));
        DefinePastaPrograma(programa);
    }

    void sqlAtual(const QString& comandos) { testsupport::executeSql(baseAtual(), comandos); }
    void sqlSeguinte(const QString& comandos) { testsupport::executeSql(baseSeguinte(), comandos); }

    void conecta() {
        modulo = std::make_unique<Tdm>();
        dm = modulo.get();
        modulo->DataModuleCreate();
    }

    // The data module freed, once the windows deleted later have gone.
    void liberaModulo() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (modulo)
            modulo->DataModuleDestroy();
        if (dm == modulo.get())
            dm = nullptr;
        modulo.reset();
        ExisteBaseSeguinte = false;
    }

    QString baseAtual() const { return pastaAtual + "KLEV2025.FDB"; }
    virtual QString baseSeguinte() const { return pastaSeguinte + "KLEV2026.FDB"; }

    static void escreve(const QString& caminho, const QByteArray& texto) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
    }
};
