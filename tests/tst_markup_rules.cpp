// The rules that keep every text of both programs' screens plain: each markup
// file takes its controls from "qrc:/BaseControls" (imported after every
// other module, so that its controls take the place of Qt's own), reaches
// none of Qt's own text controls under another name, sets no markup format
// but the message requester's, shows no name in an attached tool tip, and
// opens files and folders only through the shared FileDialog and
// FolderDialog of "qrc:/BaseControls".
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// Compared with a whole trimmed line, so a BaseControls import with "as Name" or with anything
// else on the line does not count as the import.
const QString kBaseControls = QStringLiteral("import \"qrc:/BaseControls\"");

// The text without its comments, each line kept in its place so that the
// line numbers stay true; strings are left as they are.
QString withoutComments(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Code copies characters, Line drops them up to the newline, Block drops them and keeps only
    // newlines, and String copies everything up to the matching quote.
    enum { Code, Line, Block, String } state = Code;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        switch (state) {
        case Code:
            if (c == u'/' && next == u'/') {
                state = Line;
                ++i;
                continue;
            }
            if (c == u'/' && next == u'*') {
                state = Block;
                ++i;
                continue;
            }
            // All three quote kinds open a string, so a "//" inside "a//b" or a template string is
            // not taken for a comment.
            if (c == u'"' || c == u'\'' || c == u'`') {
                state = String;
                quote = c;
            }
            out += c;
            break;
        case Line:
            if (c == u'\n') {
                state = Code;
                // The newline that ends a line comment is kept, so the text that follows keeps its
                // line number.
                out += c;
            }
            break;
        case Block:
            if (c == u'*' && next == u'/') {
                state = Code;
                ++i;
            } else if (c == u'\n') {
                // A block comment spanning three lines leaves two newlines, and the code after it
                // stays on the same line as before.
                out += c;
            }
            break;
        case String:
            out += c;
            // An escaped character is copied together with its backslash and skipped, so \" does
            // not end a string.
            if (c == u'\\' && !next.isNull()) {
                out += next;
                ++i;
            } else if (c == quote) {
                state = Code;
            }
            break;
        }
    }
    return out;
}

// What breaks the rules in one markup file, a line each ("<line>: <why>").
QStringList violations(const QString &fileName, const QString &source)
{
    // Comments are stripped before the lines are split, so index i is line i + 1 of the file, and
    // a rule written only inside a comment is never flagged.
    const QStringList lines = withoutComments(source).split(u'\n');
    // Only a file at a path ending "/MessageRequester.qml" may use the markup formats that
    // messageFormat allows.
    const bool isMessageRequester = fileName.endsWith(QLatin1String("/MessageRequester.qml"));

    static const QRegularExpression importLine(QStringLiteral(R"(^\s*import\s+(\S+)(.*)$)"));
    static const QRegularExpression qtTextModule(
        QStringLiteral(R"(^QtQuick(\.Controls(\.\w+)*|\.Templates)?$)"));
    static const QRegularExpression qualified(QStringLiteral(R"(\bas\s+\w+)"));
    static const QRegularExpression textFormat(
        QStringLiteral(R"(\btextFormat\s*[:=]\s*(.*?)\s*;?\s*$)"));
    // Any dotted name ending in ".PlainText" passes, so Text.PlainText and Label.PlainText both
    // pass.
    static const QRegularExpression plainFormat(QStringLiteral(R"(^[\w.]+\.PlainText$)"));
    // The message requester's own texts may be bold; a message that says its
    // text is plain shows it as it is.
    static const QRegularExpression messageFormat(QStringLiteral(
        R"(^(Text\.StyledText|[\w.]+\s*\?\s*Text\.(PlainText|StyledText)\s*:\s*Text\.(PlainText|StyledText))$)"));
    static const QRegularExpression attachedToolTip(
        QStringLiteral(R"(\bToolTip\.text\s*:\s*(.*)$)"));
    static const QRegularExpression fixedText(
        QStringLiteral(R"(^(qsTr\(\s*"[^"]*"\s*\)|"[^"]*")\s*;?\s*$)"));
    static const QRegularExpression missingControl(QStringLiteral(
        R"((^|[^\w.])(DelayButton|SwipeDelegate|MenuBarItem|TextArea|TextEdit)\s*\{)"));
    static const QRegularExpression otherDialog(
        QStringLiteral(R"((^|[^\w.])(\w+)\.(FileDialog|FolderDialog)\s*\{)"));
    static const QRegularExpression dialogFileName(
        QStringLiteral(R"((^|/)(FileDialog|FolderDialog)\.qml$)"));

    QStringList found;
    const QRegularExpressionMatch ownDialog = dialogFileName.match(fileName);
    if (ownDialog.hasMatch())
        found << QStringLiteral("0: a %1 of the screens takes the place of the shared one")
                     .arg(ownDialog.captured(2));

    int baseControlsLine = -1;
    int lastTypeImportLine = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const int number = i + 1;
        const QRegularExpressionMatch import = importLine.match(line);
        if (import.hasMatch()) {
            const QString what = import.captured(1);
            const bool isQualified = qualified.match(import.captured(2)).hasMatch();
            // An unqualified import other than BaseControls moves lastTypeImportLine, while a
            // qualified one such as a script "as Messages" does not, so a qualified import may
            // follow BaseControls.
            if (line.trimmed() == kBaseControls)
                baseControlsLine = number;
            else if (!isQualified)
                lastTypeImportLine = number;
            // A Qt text module imported under its own name lets "Q.Label" reach Qt's control past
            // the plain one, whatever its place among the imports.
            if (isQualified && qtTextModule.match(what).hasMatch())
                found << QStringLiteral("%1: %2 imported under a name of its own reaches Qt's "
                                        "text controls past the plain ones")
                             .arg(number)
                             .arg(what);
        }
        // The pattern takes both "textFormat: X" and "textFormat = X", so a format assigned in a
        // handler is checked too, and the value is cut before a trailing semicolon.
        const QRegularExpressionMatch format = textFormat.match(line);
        if (format.hasMatch()) {
            const QString value = format.captured(1);
            const bool plain = plainFormat.match(value).hasMatch();
            // In the message requester, Text.StyledText alone or a choice between PlainText and
            // StyledText passes, but a choice that includes RichText still fails.
            const bool messageMarkup = isMessageRequester && messageFormat.match(value).hasMatch();
            if (!plain && !messageMarkup)
                found << QStringLiteral("%1: textFormat %2").arg(number).arg(value);
        }
        const QRegularExpressionMatch toolTip = attachedToolTip.match(line);
        if (toolTip.hasMatch() && !fixedText.match(toolTip.captured(1).trimmed()).hasMatch())
            found << QStringLiteral("%1: the attached tool tip shows %2: a text that is not fixed "
                                    "goes into a ToolTip item")
                         .arg(number)
                         .arg(toolTip.captured(1).trimmed());
        const QRegularExpressionMatch dialog = otherDialog.match(line);
        if (dialog.hasMatch())
            found << QStringLiteral("%1: %2.%3 passes the shared %3 of %4")
                         .arg(number)
                         .arg(dialog.captured(2), dialog.captured(3), kBaseControls);
        const QRegularExpressionMatch missing = missingControl.match(line);
        if (missing.hasMatch())
            found << QStringLiteral("%1: %2 has no plain-text form in qrc:/BaseControls")
                         .arg(number)
                         .arg(missing.captured(2));
    }
    if (baseControlsLine < 0)
        found << QStringLiteral("0: no %1").arg(kBaseControls);
    else if (lastTypeImportLine > baseControlsLine)
        found << QStringLiteral("%1: an import after %2 takes the place of its controls")
                     .arg(lastTypeImportLine)
                     .arg(kBaseControls);
    return found;
}

QStringList markupFiles()
{
    QStringList files;
    // Both programs' resource folders are walked in full under SOURCE_ROOT, collecting each .qml
    // file.
    for (const char *folder : {"corvalux/resources", "stagescope/resources"}) {
        QDirIterator it(QStringLiteral(SOURCE_ROOT "/") + QLatin1String(folder),
            {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    // Sorting gives the failure report the same order on every platform and run.
    files.sort();
    return files;
}

} // namespace

class TestMarkupRules : public QObject
{
    Q_OBJECT

private slots:
    void eachRuleCatchesItsFault_data();
    void eachRuleCatchesItsFault();
    void everyScreenKeepsTheRules();
};

void TestMarkupRules::eachRuleCatchesItsFault_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");

    const QString head = QStringLiteral("import QtQuick\nimport QtQuick.Controls\n") + kBaseControls
        + QLatin1Char('\n');
    QTest::newRow("kept") << "Forms/A.qml"
                          << head
            + "Label {\n    textFormat: Text.PlainText\n    ToolTip.text: qsTr(\"Add\")\n}\n"
                          << "";
    QTest::newRow("no plain controls") << "Forms/A.qml"
                                       << "import QtQuick\nText {}\n"
                                       << "0: no " + kBaseControls;
    QTest::newRow("import after them")
        << "Forms/A.qml" << head + "import QtQuick.Controls.Material\nLabel {}\n"
        << "4: an import after " + kBaseControls + " takes the place of its controls";
    QTest::newRow("a script may follow")
        << "Forms/A.qml" << head + "import \"Messages.js\" as Messages\nLabel {}\n"
        << "";
    QTest::newRow("Qt's controls under a name")
        << "Forms/A.qml"
        << "import QtQuick.Controls as Q\n" + head + "Q.Label {}\n"
        << "1: QtQuick.Controls imported under a name of its own reaches Qt's text controls past "
           "the plain ones";
    QTest::newRow("rich format") << "Forms/A.qml"
                                 << head + "Label {\n    textFormat: Text.RichText\n}\n"
                                 << "5: textFormat Text.RichText";
    QTest::newRow("automatic format set in code")
        << "Forms/A.qml"
        << head + "Label {\n    Component.onCompleted: textFormat = Text.AutoText\n}\n"
        << "5: textFormat Text.AutoText";
    QTest::newRow("markup outside the message requester")
        << "Forms/A.qml" << head + "Label {\n    textFormat: Text.StyledText\n}\n"
        << "5: textFormat Text.StyledText";
    QTest::newRow("markup in the message requester")
        << "Forms/Misc/MessageRequester.qml"
        << head + "Label {\n    textFormat: Text.StyledText\n}\n"
        << "";
    QTest::newRow("plain or markup in the message requester")
        << "Forms/Misc/MessageRequester.qml"
        << head + "Label {\n    textFormat: plain ? Text.PlainText : Text.StyledText\n}\n"
        << "";
    QTest::newRow("plain or rich text in the message requester")
        << "Forms/Misc/MessageRequester.qml"
        << head + "Label {\n    textFormat: plain ? Text.PlainText : Text.RichText\n}\n"
        << "5: textFormat plain ? Text.PlainText : Text.RichText";
    QTest::newRow("plain or markup outside the message requester")
        << "Forms/A.qml"
        << head + "Label {\n    textFormat: plain ? Text.PlainText : Text.StyledText\n}\n"
        << "5: textFormat plain ? Text.PlainText : Text.StyledText";
    QTest::newRow("a name in an attached tool tip")
        << "Forms/A.qml" << head + "Button {\n    ToolTip.text: modelData.name\n}\n"
        << "5: the attached tool tip shows modelData.name: a text that is not fixed goes into a "
           "ToolTip item";
    QTest::newRow("a control without a plain form")
        << "Forms/A.qml" << head + "TextArea {\n}\n"
        << "4: TextArea has no plain-text form in qrc:/BaseControls";
    QTest::newRow("the shared dialogs")
        << "Forms/A.qml"
        << "import QtQuick.Dialogs\n" + head + "FileDialog {\n}\nFolderDialog {\n}\n"
        << "";
    QTest::newRow("Qt's file dialog under a name")
        << "Forms/A.qml"
        << "import QtQuick.Dialogs as Dialogs\n" + head + "Dialogs.FileDialog {\n}\n"
        << "5: Dialogs.FileDialog passes the shared FileDialog of " + kBaseControls;
    QTest::newRow("the platform's folder dialog under a name")
        << "Forms/A.qml"
        << "import Qt.labs.platform as Platform\n" + head + "Platform.FolderDialog {\n}\n"
        << "5: Platform.FolderDialog passes the shared FolderDialog of " + kBaseControls;
    QTest::newRow("a colour dialog under a name")
        << "Forms/A.qml"
        << "import QtQuick.Dialogs as Dialogs\n" + head + "Dialogs.ColorDialog {\n}\n"
        << "";
    QTest::newRow("a file dialog of the screens")
        << "Forms/Misc/FileDialog.qml" << head + "Item {\n}\n"
        << "0: a FileDialog of the screens takes the place of the shared one";
    QTest::newRow("comments do not count")
        << "Forms/A.qml" << head + "// textFormat: Text.RichText\n/* TextArea { */\nLabel {}\n"
        << "";
}

void TestMarkupRules::eachRuleCatchesItsFault()
{
    QFETCH(QString, file);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    // The faults are joined by newlines, so a file that keeps every rule gives the empty string.
    QCOMPARE(violations(file, source).join(u'\n'), expected);
}

void TestMarkupRules::everyScreenKeepsTheRules()
{
    const QStringList files = markupFiles();
    // More than 100 files guards against a wrong SOURCE_ROOT passing with nothing checked.
    QVERIFY(files.size() > 100);
    QStringList found;
    for (const QString &path : files) {
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        // Dropping the root and its slash leaves paths such as "corvalux/resources/...", which
        // still end in "/MessageRequester.qml" where that file is meant.
        const QString relative = path.mid(qstrlen(SOURCE_ROOT) + 1);
        for (const QString &violation : violations(relative, QString::fromUtf8(file.readAll())))
            found << relative + QLatin1Char(':') + violation;
    }
    // Every fault of every file is gathered before failing, each written as path:line: why, so one
    // run lists them all.
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestMarkupRules)
#include "tst_markup_rules.moc"
