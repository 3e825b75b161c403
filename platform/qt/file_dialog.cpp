/// The common file dialogs as a Qt file dialog: title, folder, name, filters, extension, overwrite question.
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

#include <functional>

#include "file_dialog.h"

namespace {

QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// Qt reads the names of a folder as UTF-8 and puts U+FFFD for each byte that
// is not, so such a name no longer says which file it was: writing it back
// would make or open a file of another name. A path holding U+FFFD is not
// passed on (a name that really holds it is refused too, as the two cannot be
// told apart here).
bool NamesItsBytes(const QString& path) { return !path.contains(QChar::ReplacementCharacter); }

// The program's path buffers are small: a longer choice is refused here and
// the dialog stays open, so a path is never used cut short. The questions are
// boxes of their own (not nested loops), so the program paints meanwhile.
class FileDialog : public QFileDialog {
public:
    FileDialog(QWidget* owner, size_t maxPath, bool overwritePrompt)
        : QFileDialog(owner), maxPath_(maxPath), overwritePrompt_(overwritePrompt) {
        // The question is asked below, with the program's loop running.
        setOption(QFileDialog::DontConfirmOverwrite);
    }

protected:
    void accept() override {
        QStringList chosen = selectedFiles();
        if (chosen.isEmpty()) return QFileDialog::accept();
        QString path = chosen.first();
        QFileInfo info(path);
        if (info.isDir()) return QFileDialog::accept();  // opens the folder
        if (!NamesItsBytes(path)) {
            Ask(QStringLiteral("%1\nThis name holds bytes that are not UTF-8 text, so the dialog "
                               "cannot tell which file it names.\nPlease choose another name.")
                    .arg(path),
                QMessageBox::Ok, nullptr);
            return;
        }
        if ((size_t)QFile::encodeName(path).size() > maxPath_) {
            Ask(QStringLiteral("The path\n%1\nis too long: a file here may have a path of at most "
                               "%2 characters.\nPlease choose a shorter one.")
                    .arg(path)
                    .arg(maxPath_),
                QMessageBox::Ok, nullptr);
            return;
        }
        if (acceptMode() == AcceptSave && overwritePrompt_ && info.exists() && path != confirmed_) {
            Ask(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(info.fileName()),
                QMessageBox::Yes | QMessageBox::No, [this, path] {
                    confirmed_ = path;
                    accept();
                });
            return;
        }
        QFileDialog::accept();
    }

private:
    // A warning over the dialog; `onYes` runs when it is answered Yes.
    void Ask(const QString& text, QMessageBox::StandardButtons buttons, std::function<void()> onYes) {
        auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, buttons, this);
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        if (buttons & QMessageBox::No) box->setDefaultButton(QMessageBox::No);
        if (onYes) {
            connect(box, &QMessageBox::finished, this, [box, onYes] {
                if (box->standardButton(box->clickedButton()) == QMessageBox::Yes) onYes();
            });
        }
        box->open();
    }

    size_t maxPath_;
    bool overwritePrompt_;
    QString confirmed_;  // the existing file the user agreed to replace
};

}  // namespace

QString CaselessPatterns(const std::string& patterns) {
    QStringList result;
    for (const QString& pattern : FromPath(patterns).split(u';', Qt::SkipEmptyParts)) {
        QString caseless;
        for (QChar c : pattern.trimmed()) {
            if (c.isLetter() && c.toLower() != c.toUpper())
                caseless += u'[' + QString(c.toLower()) + QString(c.toUpper()) + u']';
            else caseless += c;
        }
        if (!caseless.isEmpty()) result << caseless;
    }
    return result.join(u' ');
}

void BeginQtFileDialog(int token, QWidget* owner, const FileDialogRequest& request) {
    auto* dialog = new FileDialog(owner, request.maxPath, request.overwritePrompt);
    // Qt's own dialog, the same on every desktop, so that the checks above always run.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowTitle(QString::fromLocal8Bit(request.title));
    dialog->setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // No dialog asks for the file to exist: a missing file is the reader's to report.
    dialog->setFileMode(QFileDialog::AnyFile);

    // Each filter shows its own description; the caseless patterns stay behind it.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    QStringList filters;
    for (const auto& [description, pattern] : request.filters)
        filters << QString::fromLocal8Bit(description) + " (" + CaselessPatterns(pattern) + ")";
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        int index =
            request.filterIndex >= 1 && request.filterIndex <= filters.size() ? request.filterIndex - 1 : 0;
        dialog->selectNameFilter(filters[index]);
    }
    if (!request.defaultExt.empty()) dialog->setDefaultSuffix(QString::fromLocal8Bit(request.defaultExt));
    if (!request.initialDir.empty()) dialog->setDirectory(FromPath(request.initialDir));
    if (!request.initialFile.empty()) dialog->selectFile(FromPath(request.initialFile));

    QPointer<QWidget> ownerWindow(owner);
    QObject::connect(dialog, &QDialog::finished, [dialog, token, ownerWindow](int result) {
        std::string path;
        if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty() &&
            NamesItsBytes(dialog->selectedFiles().first()))
            path = QFile::encodeName(dialog->selectedFiles().first()).toStdString();
        dialog->deleteLater();
        if (ownerWindow) ownerWindow->activateWindow();
        PlatformEndModal(token, path);
    });
    dialog->open();
}
