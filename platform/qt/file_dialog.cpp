/// The common file dialogs as a Qt file dialog: title, folder, name, filters, extension, overwrite question.
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

#include "file_dialog.h"

namespace {

QString FromPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The program's path buffers are small: a longer choice is refused here and
// the dialog stays open, so a path is never used cut short.
class FileDialog : public QFileDialog {
public:
    FileDialog(QWidget* owner, size_t maxPath) : QFileDialog(owner), maxPath_(maxPath) {}

protected:
    void accept() override {
        QStringList chosen = selectedFiles();
        if (!chosen.isEmpty()) {
            QFileInfo info(chosen.first());
            size_t length = (size_t)QFile::encodeName(chosen.first()).size();
            if (!info.isDir() && length > maxPath_) {
                auto* box = new QMessageBox(
                    QMessageBox::Warning, windowTitle(),
                    QStringLiteral("The path\n%1\nis too long: a file here may have a path of at most "
                                   "%2 characters.\nPlease choose a shorter one.")
                        .arg(chosen.first())
                        .arg(maxPath_),
                    QMessageBox::Ok, this);
                box->setTextFormat(Qt::PlainText);
                box->setAttribute(Qt::WA_DeleteOnClose);
                box->open();
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    size_t maxPath_;
};

}  // namespace

QString CaselessPatterns(const std::string& patterns) {
    QStringList result;
    for (const QString& pattern : FromPath(patterns).split(u';', Qt::SkipEmptyParts)) {
        QString caseless;
        for (QChar c : pattern.trimmed()) {
            if (c.isLetter() && c.toLower() != c.toUpper())
                caseless += u'[' + QString(c.toLower()) + QString(c.toUpper()) + u']';
            else
                caseless += c;
        }
        if (!caseless.isEmpty()) result << caseless;
    }
    return result.join(u' ');
}

void BeginQtFileDialog(int token, QWidget* owner, const FileDialogRequest& request) {
    auto* dialog = new FileDialog(owner, request.maxPath);
    // Qt's own dialog, the same on every desktop, so that the checks above always run.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowTitle(QString::fromLocal8Bit(request.title));
    dialog->setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // No dialog asks for the file to exist: a missing file is the reader's to report.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);

    // Each filter shows its own description; the caseless patterns stay behind it.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    QStringList filters;
    for (const auto& [description, pattern] : request.filters)
        filters << QString::fromLocal8Bit(description) + " (" + CaselessPatterns(pattern) + ")";
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        int index = request.filterIndex >= 1 && request.filterIndex <= filters.size()
                        ? request.filterIndex - 1 : 0;
        dialog->selectNameFilter(filters[index]);
    }
    if (!request.defaultExt.empty()) dialog->setDefaultSuffix(QString::fromLocal8Bit(request.defaultExt));
    if (!request.initialDir.empty()) dialog->setDirectory(FromPath(request.initialDir));
    if (!request.initialFile.empty()) dialog->selectFile(FromPath(request.initialFile));

    QPointer<QWidget> ownerWindow(owner);
    QObject::connect(dialog, &QDialog::finished, [dialog, token, ownerWindow](int result) {
        std::string path;
        if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            path = QFile::encodeName(dialog->selectedFiles().first()).toStdString();
        dialog->deleteLater();
        if (ownerWindow) ownerWindow->activateWindow();
        PlatformEndModal(token, path);
    });
    dialog->open();
}
