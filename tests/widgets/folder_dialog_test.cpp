// The dialog of Ctrl+O: a project folder, a file in one or a map, each taken by the real dialog.
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "widgets/folder_dialog.h"

namespace kestrom {
namespace {

/// Runs the real dialog from start and lets act work it once it shows; what it chose, if anything.
std::optional<QString> runDialog(const QString& start, const std::function<void(ProjectFileDialog&)>& act)
{
    // seen makes a dialog that never opened fail with a message, instead of passing on an empty
    // result.
    bool seen = false;
    // Execute below runs a modal loop; this single shot fires inside it after 50 ms and drives the
    // dialog from there.
    QTimer::singleShot(50, [&] {
        // Only a ProjectFileDialog counts; another modal widget, or none yet, leaves the callback
        // without acting.
        auto* dialog = qobject_cast<ProjectFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        act(*dialog);
        // Whatever act left open must not hold the test.
        if (dialog->isVisible())
            dialog->reject();
    });
    // InitialDir is the folder the dialog opens in; Execute returns whether something was chosen,
    // and Chosen holds its path.
    FolderDialog folder;
    folder.InitialDir = start;
    const bool chosen = folder.Execute(nullptr);
    EXPECT_TRUE(seen) << "the dialog never showed";
    // An empty optional marks a cancel, so callers can tell it apart from a chosen path.
    return chosen ? std::optional(folder.Chosen) : std::nullopt;
}

// The Open button of the dialog's QDialogButtonBox; the tests wait until it is enabled before they
// click it.
QPushButton* acceptButton(ProjectFileDialog& dialog)
{
    return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
}

/// Clicks the entry named name in the dialog's list, once the folder's listing has come.
void clickEntry(ProjectFileDialog& dialog, const QString& name)
{
    // The list is found by its object name, listView.
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(view, nullptr);
    QModelIndex entry;
    // The folder's listing comes asynchronously, so the search is retried for up to 3 seconds
    // until an entry whose display text is exactly name appears.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The search starts from the first row under the view's root, or from the model's top
            // row when the view has no root, and stops at the first hit.
            const QModelIndexList found =
                view->model()->match(view->rootIndex().isValid() ? view->model()->index(0, 0, view->rootIndex())
                                                                 : view->model()->index(0, 0),
                                     Qt::DisplayRole, name, 1, Qt::MatchExactly);
            entry = found.isEmpty() ? QModelIndex() : found.front();
            return entry.isValid();
        },
        3000))
        << name.toStdString() << " never listed";
    // The click lands on the centre of the entry's rectangle, in viewport coordinates, as a user's
    // click would.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
}

class ProjectDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tree is game with src and tmx under it, plus tmx/Forest.tmx, so the list can show
        // both folders and a map file.
        ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("game/src")));
        ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("game/tmx")));
        QFile map(game() + QStringLiteral("/tmx/Forest.tmx"));
        ASSERT_TRUE(map.open(QIODevice::WriteOnly));
        map.write("<map/>");
    }
    // Everything lives under the QTemporaryDir, which is removed when the fixture ends.
    QString game() const { return tmp.path() + QStringLiteral("/game"); }

    QTemporaryDir tmp;
};

TEST_F(ProjectDialog, OpenTakesAFolderChosenInTheList)
{
    // Starting in the temporary root, choosing game in the list and pressing Open must give game's
    // full path.
    const std::optional<QString> chosen = runDialog(tmp.path(), [&](ProjectFileDialog& dialog) {
        clickEntry(dialog, QStringLiteral("game"));
        // Open becomes usable only once the selection has registered, so the click waits for it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return acceptButton(dialog)->isEnabled(); }, 3000));
        QTest::mouseClick(acceptButton(dialog), Qt::LeftButton);
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, game());
}

TEST_F(ProjectDialog, OpenTakesAFileAMapAmongThem)
{
    const QString map = game() + QStringLiteral("/tmx/Forest.tmx");
    // Starting inside tmx lists the map directly, with no need to step into folders.
    const std::optional<QString> chosen = runDialog(game() + QStringLiteral("/tmx"), [&](ProjectFileDialog& dialog) {
        clickEntry(dialog, QStringLiteral("Forest.tmx"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return acceptButton(dialog)->isEnabled(); }, 3000));
        QTest::mouseClick(acceptButton(dialog), Qt::LeftButton);
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, map);
}

TEST_F(ProjectDialog, ThisFolderTakesTheFolderShownWithNothingChosen)
{
    const std::optional<QString> chosen = runDialog(game(), [&](ProjectFileDialog& dialog) {
        // The button is found by its object name and takes the folder shown while nothing is
        // selected; its caption is checked as the user sees it.
        auto* here = dialog.findChild<QPushButton*>(QStringLiteral("shownFolderButton"));
        ASSERT_NE(here, nullptr);
        EXPECT_EQ(here->text(), QStringLiteral("Эта папка"));
        QTest::mouseClick(here, Qt::LeftButton);
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, game());
}

TEST_F(ProjectDialog, CancelChoosesNothing)
{
    // Rejecting inside act makes Execute return false, so runDialog gives an empty optional.
    EXPECT_FALSE(runDialog(game(), [](ProjectFileDialog& dialog) { dialog.reject(); }));
}

} // namespace
} // namespace kestrom
