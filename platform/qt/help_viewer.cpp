/// The help viewer for WinHelp: contents, a topic by its context number, and the keyword search.
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QVBoxLayout>

#include "help_viewer.h"

namespace {

// Each list item remembers the topic it leads to.
constexpr int kTopicRole = Qt::UserRole;

// Titles, bodies and keywords are decoded the same way as the search key passed to Show, so prefix
// matching compares like with like.
QString Text(const std::string& text) {
    return QString::fromLocal8Bit(text);
}

// setReadOnly resets the interaction flags, so they are set after it; keyboard selection then lets
// the reader select and copy without a mouse.
QPlainTextEdit* ReadOnlyText(QWidget* parent) {
    auto* text = new QPlainTextEdit(parent);
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return text;
}

}  // namespace

// The order of the addWidget calls on pages_ fixes the indexes the Show methods switch to: 0
// contents, 1 topic, 2 search. The widgets have Qt parents, which delete them.
HelpViewer::HelpViewer() : QWidget(nullptr, Qt::Window) {
    resize(520, 420);
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto* contentsButton = new QPushButton(QStringLiteral("&Contents"), this);
    auto* searchButton = new QPushButton(QStringLiteral("&Search"), this);
    buttons->addWidget(contentsButton);
    buttons->addWidget(searchButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_);

    auto* contentsPage = new QWidget(pages_);
    auto* contentsLayout = new QVBoxLayout(contentsPage);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    contentsText_ = ReadOnlyText(contentsPage);
    topicList_ = new QListWidget(contentsPage);
    contentsLayout->addWidget(contentsText_, 1);
    contentsLayout->addWidget(topicList_, 2);
    pages_->addWidget(contentsPage);

    topicText_ = ReadOnlyText(pages_);
    pages_->addWidget(topicText_);

    auto* searchPage = new QWidget(pages_);
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    auto* searchLabel = new QLabel(QStringLiteral("&Type a word, or choose one from the list:"), searchPage);
    searchKey_ = new QLineEdit(searchPage);
    searchLabel->setBuddy(searchKey_);
    searchKey_->installEventFilter(this);
    searchLayout->addWidget(searchLabel);
    keywordList_ = new QListWidget(searchPage);
    auto* showButton = new QPushButton(QStringLiteral("Show &Topic"), searchPage);
    searchLayout->addWidget(searchKey_);
    searchLayout->addWidget(keywordList_);
    searchLayout->addWidget(showButton, 0, Qt::AlignRight);
    pages_->addWidget(searchPage);

    connect(contentsButton, &QPushButton::clicked, this, [this] { ShowContents(); });
    // Passing the current text back keeps the last search when the reader returns to this page.
    connect(searchButton, &QPushButton::clicked, this, [this] { ShowSearch(searchKey_->text()); });
    connect(topicList_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ShowTopic(item->data(kTopicRole).toInt()); });
    // textEdited fires only for the user's typing, not for setText, so ShowSearch has to filter
    // the list itself.
    connect(searchKey_, &QLineEdit::textEdited, this, [this](const QString& text) { FilterKeywords(text); });
    connect(searchKey_, &QLineEdit::returnPressed, this, [this] { ShowChosenKeyword(); });
    connect(keywordList_, &QListWidget::itemActivated, this, [this] { ShowChosenKeyword(); });
    connect(showButton, &QPushButton::clicked, this, [this] { ShowChosenKeyword(); });
}

// Reads into a local file first, so a failure leaves the current file and window as they were. A
// file without topics is refused because ShowContents reads topic 0 unconditionally.
bool HelpViewer::Show(const std::string& path, UINT command, UINT_PTR data) {
    HelpFile file;
    std::string error;
    if (!ReadHelpFile(path, &file, &error) || file.topics.empty()) return false;
    if (command == HELP_CONTEXT && !HelpTopicByContext(file, (int)data)) return false;
    file_ = std::move(file);

    topicList_->clear();
    // Starts at 1 because topic 0 is the contents page itself. The row for topics[3] stores 3, the
    // index ShowTopic expects.
    for (size_t i = 1; i < file_.topics.size(); ++i) {
        auto* item = new QListWidgetItem(Text(file_.topics[i].title), topicList_);
        item->setData(kTopicRole, (int)i);
    }
    switch (command) {
        case HELP_CONTEXT:
            // Looked up again in file_, since the index is the distance from the start of its own
            // topics: a pointer to the third topic gives 2.
            ShowTopic((int)(HelpTopicByContext(file_, (int)data) - file_.topics.data()));
            break;
        case HELP_PARTIALKEY:
            // Here data carries the address of a C string; zero gives an empty key, which lists
            // every keyword.
            ShowSearch(data ? QString::fromLocal8Bit(reinterpret_cast<const char*>(data)) : QString());
            break;
        default:
            ShowContents();
            break;
    }
    // The window may already be open behind others, so showing it alone would not bring it
    // forward.
    show();
    raise();
    activateWindow();
    return true;
}

QString HelpViewer::FileTitle() const {
    return file_.title.empty() ? QStringLiteral("Help") : Text(file_.title);
}

void HelpViewer::ShowContents() {
    const HelpTopic& contents = file_.topics[0];
    contentsText_->setPlainText(Text(contents.body));
    pages_->setCurrentIndex(0);
    setWindowTitle(contents.title.empty() ? FileTitle() : Text(contents.title) + " - " + FileTitle());
    topicList_->setFocus();
}

// An index out of range is ignored. Index 0 goes to the contents page, so a keyword attached to
// topic 0 opens that page with its topic list.
void HelpViewer::ShowTopic(int index) {
    if (index < 0 || index >= (int)file_.topics.size()) return;
    if (index == 0) return ShowContents();
    const HelpTopic& topic = file_.topics[(size_t)index];
    topicText_->setPlainText(Text(topic.body));
    pages_->setCurrentIndex(1);
    setWindowTitle(Text(topic.title) + " - " + FileTitle());
}

void HelpViewer::ShowSearch(const QString& key) {
    searchKey_->setText(key);
    FilterKeywords(key);
    pages_->setCurrentIndex(2);
    setWindowTitle("Search - " + FileTitle());
    searchKey_->setFocus();
}

// Every keyword that starts with the typed text, in alphabetical order.
void HelpViewer::FilterKeywords(const QString& prefix) {
    keywordList_->clear();
    QMap<QString, QPair<QString, int>> sorted;  // folded keyword -> (keyword, topic)
    for (size_t i = 0; i < file_.topics.size(); ++i) {
        for (const std::string& keyword : file_.topics[i].keywords) {
            QString text = Text(keyword);
            if (!text.startsWith(prefix, Qt::CaseInsensitive)) continue;
            QString folded = text.toCaseFolded();
            // The first topic with a keyword wins, ignoring case: "Print" in topic 2 and "print"
            // in topic 5 give one row, "Print", leading to topic 2.
            if (!sorted.contains(folded)) sorted.insert(folded, {text, (int)i});
        }
    }
    // Iterating a QMap yields its values, so the names bind to the stored pair, not to the folded
    // key.
    for (const auto& [keyword, topic] : sorted) {
        auto* item = new QListWidgetItem(keyword, keywordList_);
        item->setData(kTopicRole, topic);
    }
    // With the first match selected, Enter works at once.
    if (keywordList_->count() > 0) keywordList_->setCurrentRow(0);
}

// Up and Down in the search text walk the keyword list, as in a combined box.
bool HelpViewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == searchKey_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            int row = keywordList_->currentRow() + (key->key() == Qt::Key_Down ? 1 : -1);
            // Stops at both ends: with 5 rows, Down from row 4 gives 5 and changes nothing.
            if (row >= 0 && row < keywordList_->count()) keywordList_->setCurrentRow(row);
            // Consumed even at the ends, so the line edit never acts on these keys.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HelpViewer::ShowChosenKeyword() {
    // There is no current item when nothing matched, and the page then stays as it is.
    if (QListWidgetItem* item = keywordList_->currentItem()) ShowTopic(item->data(kTopicRole).toInt());
}
