#include "app/Programa.h"

#include "app/UImg.h"
#include "app/UPrincipalSIOPS.h"
#include "data/Udm.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

#include <QApplication>

int ExecutaPrograma(const QStringList& argumentos) {
    platform::ui::setApplicationTitle(QString::fromLatin1(TituloAplicacao));

    try {
        CriaDataModule();
    } catch (...) {
        platform::ui::handleException(std::current_exception());
    }
    DMImg = new TDMImg();
    frmPrincipalSIOPS2013 = new TfrmPrincipalSIOPS2013(argumentos);
    platform::ui::setApplicationWindow(frmPrincipalSIOPS2013);

    frmPrincipalSIOPS2013->showMaximized();
    const int codigo = QApplication::exec();

    platform::ui::setApplicationWindow(nullptr);
    delete frmPrincipalSIOPS2013;
    delete DMImg;
    DMImg = nullptr;
    delete dm; // disconnects both connections
    dm = nullptr;
    return codigo;
}
