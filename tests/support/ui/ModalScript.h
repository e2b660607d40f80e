#pragma once

#include <functional>

class QDialog;
class QWidget;

namespace kstest {

// Runs `script` on the next modal window that opens (other than `except`) while its exec() runs.
// A failed check returns from the script early: the window is then rejected so exec() comes back.
void onModal(std::function<void(QWidget*)> script, QWidget* except = nullptr);

// Runs the user's side of `dialog` once its exec() is up; a dialog the steps left open is rejected
// so that a failing check can't hang the test.
void whenShown(QDialog* dialog, std::function<void()> steps);

} // namespace kstest
