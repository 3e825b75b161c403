/// The help viewer for WinHelp: contents, a topic by its context number, and the keyword search.
#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QWidget>

#include <string>

#include "internal.h"

// Plain text only: the viewer never opens a program, a file or an address.
class HelpViewer : public QWidget {
public:
    HelpViewer();
    // HELP_CONTEXT, HELP_INDEX or HELP_PARTIALKEY from the help file at
    // `path`; false when the file or the topic cannot be shown.
    bool Show(const std::string& path, UINT command, UINT_PTR data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowContents();
    void ShowTopic(int index);
    void ShowSearch(const QString& key);
    void FilterKeywords(const QString& prefix);
    void ShowChosenKeyword();
    QString FileTitle() const;

    HelpFile file_;
    QStackedWidget* pages_;
    QPlainTextEdit* contentsText_;
    QListWidget* topicList_;
    QPlainTextEdit* topicText_;
    QLineEdit* searchKey_;
    QListWidget* keywordList_;
};
