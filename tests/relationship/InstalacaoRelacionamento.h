#pragma once
// A product installation in a temporary folder for the relationship editor: the program folder
// with KLEV.INI (ano 2025), the data folders ARQ2025 and ARQ2026 with the fixture databases of
// both years (the next year's optional), the TABDEF folder with the SIOPS parameter tables, and
// the data module in `dm`. Every global the editor touches is put back in TearDown.
//
// The embedded engine holds a database file while this process has it open, so data and test
// objects are added with isql (sqlAtual, sqlSeguinte) before conecta(), and through this
// process's own connections (executa, consulta) after it.
#include "CampoJanela.h"
#include "InstalacaoDoisAnos.h"
#include "dialogs/UAguardeVista.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/EventLoop.h"
#include "relationship/URelacionar.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class InstalacaoRelacionamento : public InstalacaoDoisAnos {
protected:
    // `comSeguinte`: whether the next year's database exists; `arquivoSeguinte`: its file name
    // (the editor looks for KLEV + (client year + 1) + .FDB in the next year's folder).
    void monta(bool comSeguinte = true, const QString& arquivoSeguinte = "KLEV2026.FDB",
               const QString& servidor = QString()) {
        ASSERT_NO_FATAL_FAILURE(criaPastas("prog", "dados"));
        QByteArray ini =
            "[KLEV]\r\nano=2025\r\nCaminho_Base_Dados=" + QFile::encodeName(dados) + "\r\n";
        if (!servidor.isEmpty())
            ini += "Servidor=" + servidor.toUtf8() +
                   "\r\nSO_Servidor=LINUX\r\nDiretorio_Servidor=" + QFile::encodeName(dados) +
                   "\r\nDiretorio_Servidor_TABDEF=" + QFile::encodeName(dados) + "\r\n";
        escreve(programa + "KLEV.INI", ini);
        testsupport::createProductDatabase(pastaAtual, 2025);
        if (comSeguinte)
            testsupport::createProductDatabase(pastaSeguinte, 2026, arquivoSeguinte);
        seguinte_ = pastaSeguinte + arquivoSeguinte;
        testsupport::copyParameterTables(tabdef);
        ExisteBaseSeguinte = false;
        montada_ = true;
    }

    // As scripts/demo lays out an installation: programa/ with KLEV.INI, KLEV_8/ARQ2025 with the
    // current year's database and the module settings, KLEV_8/ARQ2026 with the next year's,
    // KLEV_8/TABDEF and saida/.
    void montaComoDemo() {
        const QString saida = tmp.path() + "/saida/";
        ASSERT_NO_FATAL_FAILURE(criaPastas("programa", "KLEV_8", {saida}));
        escreve(programa + "KLEV.INI",
                "[KLEV]\r\nano=2025\r\nCaminho_Base_Dados=" + QFile::encodeName(dados) +
                    "\r\nTERMINAL_SERVICES=N\r\n");
        escreve(pastaAtual + "SIOPSKLEV.INI",
                "[SIOPS]\r\nEMPRESA=\r\nNOME=\r\nCAMINHO=" + QFile::encodeName(saida) +
                    "\r\nIBGE=351234\r\nVERSAO_ANUAL=1.3.0\r\nVERSAO=1.3.0\r\n");
        testsupport::createProductDatabase(pastaAtual, 2025);
        testsupport::createProductDatabase(pastaSeguinte, 2026);
        seguinte_ = pastaSeguinte + "KLEV2026.FDB";
        testsupport::copyParameterTables(tabdef);
        ExisteBaseSeguinte = false;
        montada_ = true;
    }

    // The editor in a mode, shown offscreen (its opening runs), not modal.
    std::unique_ptr<TFRelacionar> abre(PaginaRelacionamento modo) {
        if (!modulo)
            conecta();
        auto janela = std::make_unique<TFRelacionar>();
        janela->DefineModo(modo);
        janela->show();
        return janela;
    }

    // Statements through a connection of this process (the engine holds the file).
    void executa(const QString& base, const QString& sql) {
        platform::Connection c(ConfiguracaoConexao(base, QString()));
        platform::Query q(c);
        q.setParameterCheck(false);
        q.setSql(sql);
        q.execute();
    }
    // The first column of every row, "<null>" for null.
    QStringList consulta(const QString& base, const QString& sql) {
        platform::Connection c(ConfiguracaoConexao(base, QString()));
        platform::Query q(c);
        q.setSql(sql);
        q.open();
        QStringList r;
        while (q.next())
            r << (q.isNull(0) ? QStringLiteral("<null>") : q.value(0).toString());
        return r;
    }

    void TearDown() override {
        liberaModulo();
        Transacao = nullptr;
        FRelacionar = nullptr;
        if (montada_)
            DefinePastaPrograma(QString());
        platform::ui::resetTerminateRequest();
    }

    QString baseSeguinte() const override { return seguinte_; }

private:
    bool montada_ = false;
    QString seguinte_;
};

// The editor's window on the installation, freed before the installation is taken down.
class JanelaRelacionamento : public InstalacaoRelacionamento {
protected:
    std::unique_ptr<TFRelacionar> janela;

    TFRelacionar& abreJanela(PaginaRelacionamento modo) {
        janela = abre(modo);
        return *janela;
    }
    void TearDown() override {
        janela.reset();
        InstalacaoRelacionamento::TearDown();
    }
};

// The sub page control of a page and the grid of one of its sheets, found by name.
inline PaginaFolhas* controleFolhas(const TFRelacionar& j, PaginaRelacionamento pagina) {
    const char* nomes[] = {"RzPageControlR", "RzPageControlD", "RzPageControlA"};
    return testsupport::campo<PaginaFolhas>(j, nomes[int(pagina)]);
}
inline QTableView* gridDaFolha(const TFRelacionar& j, PaginaRelacionamento pagina,
                               FolhaRelacionamento folha) {
    const char* nomes[][2] = {{"DBGridR_BIM", "DBGridR_ANU"},
                              {"DBGridD_BIM", "DBGridD_ANU"},
                              {"DBGridDEDUZ", "DBGridDEDUZ_ANU"}};
    return testsupport::campo<QTableView>(j, nomes[int(pagina)][int(folha)]);
}

// A key pressed on a widget.
inline void tecla(QWidget* alvo, int codigo, Qt::KeyboardModifiers modificadores = Qt::NoModifier) {
    QKeyEvent aperta(QEvent::KeyPress, codigo, modificadores);
    QApplication::sendEvent(alvo, &aperta);
}
