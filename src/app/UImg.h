#pragma once
// The image module: the image lists whose pictures the buttons of every window show, by list and
// position. It has no behaviour; the pictures are drawn for this program (resources ":/imagens").
#include <QIcon>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>

// One image list: a fixed number of images of one size. Positions without a picture of their
// own show a neutral one, so every position a window names is valid.
class ListaImagens {
public:
    // `quantidade` square images of `lado` pixels.
    ListaImagens(int lado, int quantidade);

    // The picture at a position (null outside 0..quantidade-1); transparent background.
    QIcon icone(int indice) const;
    QPixmap imagem(int indice) const;

    // Gives a position its own picture (a resource name under ":/imagens/").
    void define(int indice, const QString& recurso);

private:
    QString recurso(int indice) const;

    int lado_;
    int quantidade_;
    QMap<int, QString> recursos_;
};

// Positions of the pictures that windows use.
namespace Imagem {
// Img16x16
inline constexpr int Pasta = 0;
inline constexpr int PesquisaEmpresa = 1;
inline constexpr int Ajuda = 2;
inline constexpr int ApagarItens = 3;
// ImgCadastro26x26
inline constexpr int Confirmar = 0;
inline constexpr int Cancelar = 1;
// ImgGeral26x26
inline constexpr int Fechar = 0;
inline constexpr int Voltar = 2;
inline constexpr int Pesquisa = 4;
inline constexpr int Exportar = 5;
inline constexpr int Importar = 6;
inline constexpr int RelacionarAutomatico = 7;
// imgTCE
inline constexpr int GerarArquivos = 0;
inline constexpr int VisualizarErros = 1;
// Img24x24
inline constexpr int Imprimir = 0;
inline constexpr int FecharRelatorio = 1;
} // namespace Imagem

class TDMImg : public QObject {
    Q_OBJECT
public:
    explicit TDMImg(QObject* parent = nullptr);

    ListaImagens Img16x16{16, 54};
    ListaImagens ImgImpressao{24, 6};
    ListaImagens ImgCadastro32x32{32, 39};
    ListaImagens Img24x24{24, 17};
    ListaImagens ImgCadastro26x26{24, 19};
    ListaImagens ImgGeral32x32{32, 99};
    ListaImagens ImgGeral26x26{24, 136};
    ListaImagens ImgGeral48x48{48, 2};
    ListaImagens imgTCE{32, 3};
    ListaImagens ImgPopMenu{16, 2};
};

// The single image module, created by the program after the data module.
extern TDMImg* DMImg;
