#include "app/Programa.h"

#include "app/UImg.h"
#include "app/UPrincipalSIOPS.h"
#include "data/Udm.h"
#include "platform/firebird/Connection.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Translation.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace {

// The self-pipe: the handler only writes a byte; the event loop reads it and ends the program.
int canalSinais[2] = {-1, -1};

void anotaSinal(int) {
    const int erroAntes = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t escritos = ::write(canalSinais[1], &byte, 1);
    errno = erroAntes;
}

const int sinaisTermino[] = {SIGTERM, SIGINT, SIGHUP};

// SIGTERM, SIGINT and SIGHUP into the self-pipe while it lives, unless ignored from the start.
// Installed before the first database connection; the database layer keeps them in force over the
// client library's own.
class SinaisTermino {
public:
    SinaisTermino() {
        if (::pipe2(canalSinais, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        notificador_ = new QSocketNotifier(canalSinais[0], QSocketNotifier::Read);
        QObject::connect(notificador_, &QSocketNotifier::activated, [] {
            char bytes[16];
            while (::read(canalSinais[0], bytes, sizeof bytes) > 0) {
            }
            EncerraPorSinal();
        });
        struct sigaction acao = {};
        acao.sa_handler = anotaSinal;
        sigemptyset(&acao.sa_mask);
        acao.sa_flags = SA_RESTART;
        for (size_t i = 0; i < std::size(sinaisTermino); ++i) {
            sigaction(sinaisTermino[i], nullptr, &anteriores_[i]);
            // A signal ignored from the start (nohup, a background job) stays ignored.
            if (anteriores_[i].sa_handler != SIG_IGN)
                sigaction(sinaisTermino[i], &acao, nullptr);
        }
    }
    ~SinaisTermino() {
        if (!notificador_)
            return;
        for (size_t i = 0; i < std::size(sinaisTermino); ++i)
            sigaction(sinaisTermino[i], &anteriores_[i], nullptr);
        delete notificador_;
        ::close(canalSinais[0]);
        ::close(canalSinais[1]);
        canalSinais[0] = canalSinais[1] = -1;
    }
    SinaisTermino(const SinaisTermino&) = delete;
    SinaisTermino& operator=(const SinaisTermino&) = delete;

private:
    QSocketNotifier* notificador_ = nullptr;
    struct sigaction anteriores_[std::size(sinaisTermino)] = {};
};

} // namespace

void EncerraPorSinal() {
    // Every event loop ends at its next turn, the modal ones first, and from then on no box or
    // modal window waits for the user. A run in progress goes on to its end. The main window is
    // closed by the program body once its loop has returned: closed from here, inside a modal
    // loop, it would free the generator window under the handler that opened the modal.
    platform::ui::requestTerminate();
}

int ExecutaPrograma(const QStringList& argumentos) {
    platform::ui::setApplicationTitle(QString::fromLatin1(TituloAplicacao));
    // Qt's standard dialogs (file, print, print preview) in Portuguese too; in English when Qt's
    // translation is not installed.
    platform::ui::loadQtTranslation(QStringLiteral("pt_BR"));

    SinaisTermino sinais;
    try {
        // The engine's own answer to these signals would cut the connections and go on.
        platform::Connection::leaveSignalsToProgram();
        CriaDataModule();
    } catch (...) {
        platform::ui::handleException(std::current_exception());
    }
    DMImg = new TDMImg();
    frmPrincipalSIOPS2013 = new TfrmPrincipalSIOPS2013(argumentos);
    platform::ui::setApplicationWindow(frmPrincipalSIOPS2013);

    frmPrincipalSIOPS2013->showMaximized();
    const int codigo = platform::ui::runEventLoop();
    // As the user closes it, now that no handler of its windows is on the stack (an end by a
    // signal leaves it open).
    if (frmPrincipalSIOPS2013->isVisible())
        frmPrincipalSIOPS2013->close();

    platform::ui::setApplicationWindow(nullptr);
    delete frmPrincipalSIOPS2013;
    delete DMImg;
    DMImg = nullptr;
    delete dm; // disconnects both connections
    dm = nullptr;
    return codigo;
}
