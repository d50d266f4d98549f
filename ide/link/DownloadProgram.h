// modMain.DownloadProgram: hands the compiler control's last result to the
// link's fast download; the compiler control that the download reads, and
// the gate that lets one compile run at a time.
#pragma once

class QString;

namespace qvv2 {
class QUARVELv2;
}

namespace modMain {

// The compiler control hosted on the main window (its `basic`): the download
// window shows its Filename and TotalBytes, and the download sends its
// ObjCode.  The main window points this at its own control with SetBasic;
// until then (and after SetBasic(nullptr)) a program-wide control stands in.
qvv2::QUARVELv2& Basic();
void SetBasic(qvv2::QUARVELv2* control);

// Set once a snippet compile (or the memory clear's loop program) has
// replaced the compiler's result, cleared when a document compile hands its
// text to the compiler.  While it is set the compiler holds an image that is
// not the document's program: it must never be downloaded over the robot's
// program.
inline bool SnippetImage = false;

// One compile at a time.  A compile hands control to the event queue (once
// per line, and the include merge and the wait window before it), so a
// command started from an event meanwhile could reach the compiler inside
// the running compile: a second compile, the memory clear's loop program, a
// direct run, the model set-up that changes the command set.  Such a command
// is not carried out then; CompilerFree says so.
//
// Set by the compile pipeline for a whole compile command.
inline bool CompileRunning = false;
// Whether the compiler is in use: a compile command runs, or the compiler
// control is compiling.
bool CompilerBusy();
// Whether a command that needs the compiler may start now.  While the
// compiler is in use it returns false after a beep and a text in the first
// status panel that the command was not carried out, as a controller
// command asked for during a link wait does.
bool CompilerFree();
// The text CompilerFree shows, in the interface language.
QString CompilerBusyText();

// Downloads the compiled program.  Goes ahead only when CompiledOK is set,
// the compiler holds the document's image (not a snippet's, SnippetImage),
// its Bas_Error is 0 and its TotalBytes is above 16; otherwise it
// shows the "Compile Error" box and sends nothing.  Opens the serial port,
// runs the fast download with the download window's progress shapes (when
// the window is loaded), and closes the port.  Returns true, and sets
// Downloaded, only when the transfer ended normally; a transfer that was
// attempted and failed clears Downloaded, since the controller's memory may
// no longer hold the program.  Link errors are shown by the link.
bool DownloadProgram();

// The transfer itself, on a port the caller opened: vxIO::DownloadFastWithBars
// of the control's ObjCode with the download window's progress bars when that
// window is loaded (without it, no progress is shown).  Returns the
// transfer's own result: a failed transfer has shown its error box, which
// also closed the port and cleared the error code.
bool TransferObjectCode(const qvv2::QUARVELv2& basic);

}  // namespace modMain
