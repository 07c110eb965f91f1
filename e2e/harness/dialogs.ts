// The program's GTK dialogs (file chooser, message box, print dialog), driven
// as a user drives them. Every step waits for the state it needs, seen on the
// X server or on the accessibility bus: the window mapped, a widget in it
// focused, the location entry open and holding the path, the printer chosen.

import type { Desktop } from "./desktop.ts";
import {
  accessibleTree,
  activateAccessible,
  findAccessible,
  focusAccessible,
  hasFocus,
  setAccessibleText,
  type AccessibleNode,
} from "./accessibility.ts";
import { WAIT_TIMEOUT_MS, waitFor, WM_CLASS } from "./program.ts";
import { closeWindow, focusWindow, focusedWindow, isPopup, pressKeys, programWindows, type X11Window } from "./x11.ts";

// Without a window manager every window of the program is named "Ombrix"
// (GTK falls back to the application's name): the main window is the one of
// the configured size, a dialog is any other window that is not a popup.
export const isMain = (window: X11Window): boolean => window.width === 960 && window.height === 720;

export async function dialogWindows(desktop: Desktop): Promise<X11Window[]> {
  const dialogs: X11Window[] = [];
  for (const window of await programWindows(desktop, WM_CLASS)) {
    if (!isMain(window) && !(await isPopup(desktop, window.id))) dialogs.push(window);
  }
  return dialogs;
}

const LOCATION_ENTRY = "GtkFileChooserEntry";
const FILE_LIST = "GtkTreeView";
const OPEN_BUTTON = "_Open Open";
const PATH_BAR = "GtkPathBar";

export async function mainWindow(desktop: Desktop): Promise<X11Window> {
  return waitFor("the main window", async () => (await programWindows(desktop, WM_CLASS)).find(isMain));
}

export async function dialogWindow(desktop: Desktop, timeoutMs = WAIT_TIMEOUT_MS): Promise<X11Window> {
  return waitFor("a dialog window", async () => (await dialogWindows(desktop))[0], timeoutMs);
}

export async function noDialogWindow(desktop: Desktop, timeoutMs = WAIT_TIMEOUT_MS): Promise<void> {
  await waitFor(
    "the dialog to close",
    async () => ((await dialogWindows(desktop)).length === 0 ? true : undefined),
    timeoutMs,
  );
}

/** The dialog's widgets: the program's top-level widgets other than the main window. */
async function dialogWidgets(desktop: Desktop): Promise<AccessibleNode[]> {
  return (await accessibleTree(desktop)).children.filter((node) => node.role !== "window" || node.name !== "Ombrix");
}

async function focusedInDialog(desktop: Desktop, name?: string): Promise<AccessibleNode | undefined> {
  for (const dialog of await dialogWidgets(desktop)) {
    const found = findAccessible(dialog, (node) => hasFocus(node) && (name === undefined || node.name === name));
    if (found !== undefined) return found;
  }
  return undefined;
}

/**
 * Waits for a dialog, gives it the input focus and waits until a widget in it
 * has the keyboard focus: from then on, keys reach the dialog.
 */
export async function focusDialog(desktop: Desktop): Promise<X11Window> {
  const dialog = await dialogWindow(desktop);
  await waitFor(
    "the dialog to take the keyboard focus",
    async () => {
      if ((await focusedWindow(desktop)) !== dialog.id) await focusWindow(desktop, dialog.id);
      return (await focusedInDialog(desktop)) !== undefined || undefined;
    },
    WAIT_TIMEOUT_MS,
  );
  return dialog;
}

async function withFocus(desktop: Desktop, name: string, give: () => Promise<void>): Promise<void> {
  await waitFor(
    `${name} to take the keyboard focus`,
    async () => {
      if ((await focusedInDialog(desktop, name)) !== undefined) return true;
      await give();
      return (await focusedInDialog(desktop, name)) !== undefined || undefined;
    },
    WAIT_TIMEOUT_MS,
  );
}

/** Opens the file dialog's location entry (ctrl+L) and puts `text` into it. */
async function fillLocation(desktop: Desktop, text: string): Promise<void> {
  await withFocus(desktop, LOCATION_ENTRY, () => pressKeys(desktop, "ctrl+l"));
  // Through the accessibility bus: xdotool drops letters outside ASCII.
  await setAccessibleText(desktop, LOCATION_ENTRY, text);
  await waitFor("the location entry to hold the path", async () => {
    const entry = findAccessible(await accessibleTree(desktop), (node) => node.name === LOCATION_ENTRY);
    return entry?.characters === [...text].length || undefined;
  });
}

/** Chooses `path` in the open file dialog through its location entry and its Open button. */
export async function chooseFile(desktop: Desktop, path: string): Promise<void> {
  await focusDialog(desktop);
  await fillLocation(desktop, path);
  await activateAccessible(desktop, OPEN_BUTTON);
  await noDialogWindow(desktop);
}

/** The folder names that the file dialog's path bar shows, from the root down. */
async function pathBar(desktop: Desktop): Promise<string[]> {
  const bar = findAccessible(await accessibleTree(desktop), (node) => node.name === PATH_BAR);
  const names: string[] = [];
  const collect = (node: AccessibleNode): void => {
    if (node.role === "label") names.push(node.name);
    node.children.forEach(collect);
  };
  if (bar !== undefined) collect(bar);
  return names;
}

/** Activates the file list's first row with Return, once the list has the keyboard focus. */
async function activateFirstRow(desktop: Desktop): Promise<void> {
  await withFocus(desktop, FILE_LIST, () => focusAccessible(desktop, FILE_LIST));
  // The list's cursor starts on its first row.
  await pressKeys(desktop, "Return");
}

/**
 * Chooses, through the file list, the only file in the only folder of `folder`:
 * for names that cannot be typed, such as ones that are not valid UTF-8. The
 * dialog's filter hides a file whose own name is not UTF-8 (GLib shows such a
 * name with " (invalid encoding)" after it), but never a folder.
 */
export async function chooseOnlyFileBelow(desktop: Desktop, folder: string): Promise<void> {
  await focusDialog(desktop);
  await fillLocation(desktop, folder.endsWith("/") ? folder : `${folder}/`);
  // A folder in the entry opens that folder and shows the path bar again.
  await activateAccessible(desktop, OPEN_BUTTON);
  const last = folder.replace(/\/+$/, "").split("/").pop();
  const opened = await waitFor("the folder to open", async () => {
    const names = await pathBar(desktop);
    return names.at(-1) === last ? names : undefined;
  });
  await activateFirstRow(desktop);
  await waitFor(
    "the folder below to open",
    async () => (await pathBar(desktop)).length === opened.length + 1 || undefined,
  );
  await activateFirstRow(desktop);
  await noDialogWindow(desktop);
}

const PRINT_TO_FILE = "Print to File";
const PRINT_BUTTON = "_Print Print";

/** The print dialog's printer list row of GTK's "Print to File", and its Print button. */
async function printDialogParts(
  desktop: Desktop,
): Promise<{ row?: AccessibleNode; print?: AccessibleNode | undefined }> {
  for (const dialog of await dialogWidgets(desktop)) {
    const row = findAccessible(
      dialog,
      (node) =>
        node.role === "row" &&
        findAccessible(node, (cell) => cell.role === "label" && cell.name === PRINT_TO_FILE) !== undefined,
    );
    if (row !== undefined) return { row, print: findAccessible(dialog, (node) => node.name === PRINT_BUTTON) };
  }
  return {};
}

/**
 * Prints through the open print dialog to GTK's "Print to File", the one
 * printer there is without CUPS, as a user does it with the keyboard: down
 * into the printer list, space to choose the printer, then _Print.
 */
export async function printToFile(desktop: Desktop): Promise<void> {
  await focusDialog(desktop);
  // The list fills as GTK's print backends report their printers.
  await waitFor(`the printer "${PRINT_TO_FILE}" in the list`, async () => (await printDialogParts(desktop)).row);
  await pressKeys(desktop, "Down");
  await waitFor(`the printer "${PRINT_TO_FILE}" to take the keyboard focus`, async () => {
    const { row } = await printDialogParts(desktop);
    return (row !== undefined && hasFocus(row)) || undefined;
  });
  await pressKeys(desktop, "space");
  await waitFor(`the printer "${PRINT_TO_FILE}" chosen and Print enabled`, async () => {
    const { row, print } = await printDialogParts(desktop);
    return (row?.states.includes("selected") && print?.states.includes("sensitive")) || undefined;
  });
  await pressKeys(desktop, "alt+p");
  await noDialogWindow(desktop);
}

/** Closes the focused dialog with Escape, as a user cancels it. */
export async function cancelDialog(desktop: Desktop): Promise<void> {
  await focusDialog(desktop);
  await pressKeys(desktop, "Escape");
  await noDialogWindow(desktop);
}

/**
 * Clean-up for `finally`: asks every dialog still open to close, as a window
 * manager's close button does, and waits until they are gone. Never throws,
 * so it cannot hide the failure that left a dialog open.
 */
export async function closeDialogs(desktop: Desktop): Promise<void> {
  try {
    for (const window of await dialogWindows(desktop)) await closeWindow(desktop, window.id);
    await noDialogWindow(desktop);
  } catch (error) {
    console.error(`clean-up: ${String(error)}`);
  }
}
