// Window styles: keeping a window above all others, removing its close
// button, and the thin flat border of controls.
#pragma once

#include <QtCore/qnamespace.h>

class QWidget;

namespace platform {

// The window type of a modeless window shown with an owner: the window
// system keeps it above its owner while it is open (a click in the owner
// does not bury it) and gives it no task-bar entry of its own.  A plain
// Qt::Window with a parent widget is not owned by the window system.
inline constexpr Qt::WindowType kOwnedWindow = Qt::Dialog;

// Puts the window into the always-on-top band without moving or resizing it.
void SetStaysOnTop(QWidget* window);

// Removes the window's close button; closing it from the window system
// (title-bar button, window menu, keyboard) no longer works either.  The
// program can still close it.
void RemoveCloseButton(QWidget* window);

// Whether RemoveCloseButton was applied to the window.
bool HasCloseButtonRemoved(const QWidget* window);

// Gives a control the thin one-line sunken border in place of the deeper
// three-dimensional one.  Frame-based controls (lists, trees, text areas,
// picture boxes) change their frame; every control is marked with the
// dynamic property "flatBorder" = true.  Applying it again changes nothing.
void SetThinBorder(QWidget* control);

}  // namespace platform
