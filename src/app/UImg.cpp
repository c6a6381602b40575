/*
 * Fills the image module's lists with resource names and draws their pictures on request. Each
 * ListaImagens keeps only a map from position to SVG file name. Its imagem method renders that SVG
 * into a new transparent square pixmap on every call, and uses generico.svg for any position never
 * given a picture. TDMImg registers the resource bundle before it fills its lists.
 */
#include "app/UImg.h"

#include <QPainter>
#include <QSvgRenderer>

TDMImg* DMImg = nullptr;

namespace {
const QString generico = QStringLiteral("generico.svg");
} // namespace

// Resources of a static library are registered by hand (outside any namespace).
static void iniciaRecursos() {
    Q_INIT_RESOURCE(imagens);
}

ListaImagens::ListaImagens(int lado, int quantidade) : lado_(lado), quantidade_(quantidade) {}

void ListaImagens::define(int indice, const QString& recurso) {
    // Defining a position twice keeps the later name. The index is not range-checked here, so a
    // name stored outside 0..quantidade-1 is never drawn, because imagem rejects that index first.
    recursos_[indice] = recurso;
}

QString ListaImagens::recurso(int indice) const {
    // A position inside the range that was never defined, such as Img16x16 position 10, gets
    // generico.svg.
    return recursos_.value(indice, generico);
}

QPixmap ListaImagens::imagem(int indice) const {
    // Img16x16 has quantidade 54, so an index of 54 or -1 gives a null pixmap, which icone turns
    // into an empty icon.
    if (indice < 0 || indice >= quantidade_)
        return QPixmap();
    // A new pixmap is drawn on every call; nothing is cached.
    QPixmap p(lado_, lado_);
    p.fill(Qt::transparent);
    QSvgRenderer svg(QStringLiteral(":/imagens/") + recurso(indice));
    QPainter pintor(&p);
    svg.render(&pintor);
    return p;
}

QIcon ListaImagens::icone(int indice) const {
    const QPixmap p = imagem(indice);
    return p.isNull() ? QIcon() : QIcon(p);
}

TDMImg::TDMImg(QObject* parent) : QObject(parent) {
    // This must run before any list's picture is rendered from ":/imagens/".
    iniciaRecursos();
    setObjectName(QStringLiteral("DMImg"));

    Img16x16.define(Imagem::Pasta, QStringLiteral("pasta.svg"));
    Img16x16.define(Imagem::PesquisaEmpresa, QStringLiteral("pesquisa.svg"));
    Img16x16.define(Imagem::Ajuda, QStringLiteral("ajuda.svg"));
    Img16x16.define(Imagem::ApagarItens, QStringLiteral("apagar.svg"));

    ImgCadastro26x26.define(Imagem::Confirmar, QStringLiteral("ok.svg"));
    ImgCadastro26x26.define(Imagem::Cancelar, QStringLiteral("cancelar.svg"));

    ImgGeral26x26.define(Imagem::Fechar, QStringLiteral("fechar.svg"));
    ImgGeral26x26.define(Imagem::Voltar, QStringLiteral("voltar.svg"));
    ImgGeral26x26.define(Imagem::Pesquisa, QStringLiteral("pesquisa.svg"));
    ImgGeral26x26.define(Imagem::Exportar, QStringLiteral("exportar.svg"));
    ImgGeral26x26.define(Imagem::Importar, QStringLiteral("importar.svg"));
    ImgGeral26x26.define(Imagem::RelacionarAutomatico, QStringLiteral("relacionar.svg"));

    imgTCE.define(Imagem::GerarArquivos, QStringLiteral("gerar.svg"));
    imgTCE.define(Imagem::VisualizarErros, QStringLiteral("erros.svg"));

    Img24x24.define(Imagem::Imprimir, QStringLiteral("imprimir.svg"));
    Img24x24.define(Imagem::FecharRelatorio, QStringLiteral("fechar.svg"));
    ImgImpressao.define(0, QStringLiteral("imprimir.svg"));
}
