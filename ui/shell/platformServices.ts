/**
 * The desktop shell's own services for the interface: file dialogs, main-window control,
 * clipboard, opener, launch at login, updater, version, local file URLs and file drags.
 * They travel over the command bridge under names of their own (`shell(NAME, args)`), apart
 * from the host's commands; docs/platform-services.md describes each. The names and event
 * names are kept in the two tables below.
 */
import { Channel, hasHost, listen, shell } from './bridge';
import { mapHostFailure } from './host/errors';

/** The shell's service names. */
export const SHELL_SERVICES = {
  appVersion: 'app_version',
  platform: 'platform',
  locale: 'locale',
  localFileUrl: 'local_file_url',
  dialogOpenFile: 'dialog_open_file',
  dialogOpenFolders: 'dialog_open_folders',
  dialogSaveFile: 'dialog_save_file',
  windowSetTitle: 'window_set_title',
  windowHandleCloseRequests: 'window_handle_close_requests',
  windowClose: 'window_close',
  windowMinimize: 'window_minimize',
  windowToggleMaximize: 'window_toggle_maximize',
  windowIsMaximized: 'window_is_maximized',
  windowIsMinimized: 'window_is_minimized',
  windowIsFullscreen: 'window_is_fullscreen',
  windowSetFullscreen: 'window_set_fullscreen',
  windowDestroy: 'window_destroy',
  windowStartDrag: 'window_start_drag',
  windowSize: 'window_size',
  windowScaleFactor: 'window_scale_factor',
  clipboardWriteText: 'clipboard_write_text',
  clipboardReadText: 'clipboard_read_text',
  clipboardWriteImage: 'clipboard_write_image',
  clipboardReadImage: 'clipboard_read_image',
  clipboardWriteHtml: 'clipboard_write_html',
  clipboardReadHtml: 'clipboard_read_html',
  openerOpen: 'opener_open',
  openerReveal: 'opener_reveal',
  autostartIsEnabled: 'autostart_is_enabled',
  autostartEnable: 'autostart_enable',
  autostartDisable: 'autostart_disable',
  updaterCheck: 'updater_check',
  updaterDownloadAndInstall: 'updater_download_and_install',
  appRestart: 'app_restart',
} as const;

/** The events the shell sends to a window's own page. */
export const SHELL_EVENTS = {
  /** The user asked to close the window, which the shell held open for the page to decide. */
  closeRequested: 'shell:close-requested',
  /** The window's size or state changed: payload `WindowSize`. */
  resized: 'shell:resized',
  /** Files dragged over the window: payload `FileDragEvent`. */
  fileDrag: 'shell:drag',
} as const;

// ---- File dialogs ----

/**
 * The file-type filters, named: the shell owns their extensions (Markdown: md, markdown,
 * txt; HTML: html; PDF: pdf; Image: png, jpg, jpeg, gif, webp, svg; CSS: css).
 */
export type DialogFilter = 'Markdown' | 'HTML' | 'PDF' | 'Image' | 'CSS';

/** One file chosen with a filter, or null when the dialog was cancelled. */
async function openFile(filter: DialogFilter): Promise<string | null> {
  return (await shell<string | null>(SHELL_SERVICES.dialogOpenFile, { filter })) ?? null;
}

/**
 * A path to save to, or null when the dialog was cancelled. `defaultPath` is a full path
 * to start from, `fileName` only a name (the dialog then starts in the user's documents
 * folder, else in home).
 */
export async function saveFileDialog(
  filter: DialogFilter,
  start: { defaultPath?: string; fileName?: string } = {},
): Promise<string | null> {
  const args: Record<string, unknown> = { filter };
  if (start.defaultPath) args.defaultPath = start.defaultPath;
  if (start.fileName) args.fileName = start.fileName;
  return (await shell<string | null>(SHELL_SERVICES.dialogSaveFile, args)) ?? null;
}

export function openMarkdownDialog(): Promise<string | null> {
  return openFile('Markdown');
}

/** One or more folders; a cancelled dialog gives the empty list. */
export async function openFoldersDialog(): Promise<string[]> {
  const chosen = await shell<string[] | string | null>(SHELL_SERVICES.dialogOpenFolders);
  if (chosen === null || chosen === undefined) return [];
  return Array.isArray(chosen) ? chosen : [chosen];
}

export function pickImageDialog(): Promise<string | null> {
  return openFile('Image');
}

export function pickStylesheetDialog(): Promise<string | null> {
  return openFile('CSS');
}

// ---- Main window ----

export async function setWindowTitle(title: string): Promise<void> {
  await shell(SHELL_SERVICES.windowSetTitle, { title });
}

/** Asks to close the window, as the title bar's close button does: a close request follows. */
export async function closeWindow(): Promise<void> {
  await shell(SHELL_SERVICES.windowClose);
}

export async function minimizeWindow(): Promise<void> {
  await shell(SHELL_SERVICES.windowMinimize);
}

export async function toggleMaximizeWindow(): Promise<void> {
  await shell(SHELL_SERVICES.windowToggleMaximize);
}

/** Starts moving the window with the pointer (the page draws its own title bar). */
export async function startWindowDrag(): Promise<void> {
  await shell(SHELL_SERVICES.windowStartDrag);
}

export async function isWindowMaximized(): Promise<boolean> {
  return shell<boolean>(SHELL_SERVICES.windowIsMaximized);
}

export async function isWindowMinimized(): Promise<boolean> {
  return shell<boolean>(SHELL_SERVICES.windowIsMinimized);
}

export async function isWindowFullscreen(): Promise<boolean> {
  return shell<boolean>(SHELL_SERVICES.windowIsFullscreen);
}

export async function setWindowFullscreen(fullscreen: boolean): Promise<void> {
  await shell(SHELL_SERVICES.windowSetFullscreen, { fullscreen });
}

/** Ends the window without another close request. */
export async function destroyWindow(): Promise<void> {
  await shell(SHELL_SERVICES.windowDestroy);
}

/** The window's size in physical pixels and its state. */
export interface WindowSize {
  width: number;
  height: number;
  maximized: boolean;
  fullscreen: boolean;
}

export async function windowSize(): Promise<WindowSize> {
  return shell<WindowSize>(SHELL_SERVICES.windowSize);
}

/** The window's device pixels per page pixel. */
export async function windowScaleFactor(): Promise<number> {
  return shell<number>(SHELL_SERVICES.windowScaleFactor);
}

/** A close request handed to the interface. */
export interface CloseRequest {
  /** Keeps the window open; the handler then decides (and may destroy it later). */
  preventDefault(): void;
}

let closeHandlers = 0;

/**
 * Takes over the window's close requests: from now on closing (the window manager's
 * button, a shortcut, `closeWindow`) only calls `handler`. Unless the handler prevents it
 * (it may do so while it runs, also after awaiting), the window is destroyed afterwards.
 * Resolves, once the shell holds closing for the page, with the function that ends it.
 */
export async function onCloseRequested(handler: (request: CloseRequest) => void | Promise<void>): Promise<() => void> {
  const stop = listen(SHELL_EVENTS.closeRequested, async () => {
    let prevented = false;
    await handler({ preventDefault: () => (prevented = true) });
    if (!prevented) await destroyWindow();
  });
  closeHandlers++;
  try {
    if (closeHandlers === 1) await shell(SHELL_SERVICES.windowHandleCloseRequests, { enabled: true });
  } catch (failure) {
    closeHandlers--;
    stop();
    throw failure;
  }
  let ended = false;
  return () => {
    if (ended) return;
    ended = true;
    stop();
    closeHandlers--;
    if (closeHandlers === 0) void shell(SHELL_SERVICES.windowHandleCloseRequests, { enabled: false }).catch(() => undefined);
  };
}

/** Calls `handler` whenever the window's size or state changes. */
export function onWindowResized(handler: (size: WindowSize) => void): () => void {
  return listen<WindowSize>(SHELL_EVENTS.resized, handler);
}

/**
 * A phase of files being dragged over the window. Positions are in physical pixels from the
 * window's top-left corner; divide by the scale factor for page coordinates.
 */
export type FileDragEvent =
  | { type: 'enter'; paths: string[]; position: { x: number; y: number } }
  | { type: 'over'; position: { x: number; y: number } }
  | { type: 'drop'; paths: string[]; position: { x: number; y: number } }
  | { type: 'leave' };

/** Calls `handler` for every phase of a file drag over the window. */
export function onFileDrag(handler: (event: FileDragEvent) => void): () => void {
  return listen<FileDragEvent>(SHELL_EVENTS.fileDrag, handler);
}

// ---- Clipboard ----

export interface ClipboardMarkup {
  html: string | null;
  text: string | null;
}

export async function writeClipboardText(text: string): Promise<void> {
  await shell(SHELL_SERVICES.clipboardWriteText, { text });
}

/** The clipboard's image as PNG bytes, or null when it holds none. */
export async function readClipboardImage(): Promise<Uint8Array | null> {
  const base64 = await shell<string | null>(SHELL_SERVICES.clipboardReadImage);
  if (!base64) return null;
  return Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
}

/** Puts HTML on the clipboard as one item with `text` as its plain-text form. */
export async function writeClipboardHtml(html: string, text: string): Promise<void> {
  await shell(SHELL_SERVICES.clipboardWriteHtml, { html, text });
}

/** The clipboard's HTML as its owner offers it, and its plain text; each null when it holds none. */
export async function readClipboardHtml(): Promise<ClipboardMarkup> {
  const read = await shell<ClipboardMarkup | null>(SHELL_SERVICES.clipboardReadHtml);
  return { html: read?.html ?? null, text: read?.text ?? null };
}

/** The clipboard's text, or the empty string when it holds none. */
export async function readClipboardText(): Promise<string> {
  return (await shell<string | null>(SHELL_SERVICES.clipboardReadText)) ?? '';
}

function base64(bytes: Uint8Array | Uint8ClampedArray): string {
  let binary = '';
  const chunk = 0x8000;
  for (let i = 0; i < bytes.length; i += chunk) {
    binary += String.fromCharCode(...bytes.subarray(i, i + chunk));
  }
  return btoa(binary);
}

/** Puts an image made from RGBA pixels (4 bytes per pixel, rows top to bottom) on the clipboard. */
export async function writeClipboardImage(
  rgba: Uint8Array | Uint8ClampedArray,
  width: number,
  height: number,
): Promise<void> {
  if (rgba.length !== width * height * 4) throw new Error('image data does not match its size');
  await shell(SHELL_SERVICES.clipboardWriteImage, { width, height, rgba: base64(rgba) });
}

// ---- Opener ----

/** Opens a URL or a path with the system's default handler. */
export async function openWithDefaultHandler(target: string): Promise<void> {
  await shell(SHELL_SERVICES.openerOpen, { target });
}

/** Shows paths in the system file manager. */
export async function revealInFileManager(paths: readonly string[]): Promise<void> {
  await shell(SHELL_SERVICES.openerReveal, { paths: [...paths] });
}

// ---- Launch at login ----

export async function isLaunchAtLoginEnabled(): Promise<boolean> {
  return shell<boolean>(SHELL_SERVICES.autostartIsEnabled);
}

export async function enableLaunchAtLogin(): Promise<void> {
  await shell(SHELL_SERVICES.autostartEnable);
}

export async function disableLaunchAtLogin(): Promise<void> {
  await shell(SHELL_SERVICES.autostartDisable);
}

// ---- Updater ----

/** An update the updater found. */
export interface AvailableUpdate {
  version: string;
}

/** Progress of a download and install. */
export type UpdateProgressEvent =
  | { event: 'Started'; data: { contentLength?: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' };

/** Asks for an update; null when there is none. */
export async function checkForUpdate(timeoutMs: number): Promise<AvailableUpdate | null> {
  try {
    return (await shell<AvailableUpdate | null>(SHELL_SERVICES.updaterCheck, { timeoutMs })) ?? null;
  } catch (failure) {
    throw mapHostFailure(failure);
  }
}

/** Downloads and installs the update found last, reporting progress in order. */
export async function downloadAndInstallUpdate(onEvent: (event: UpdateProgressEvent) => void): Promise<void> {
  try {
    await shell(SHELL_SERVICES.updaterDownloadAndInstall, { onEvent: new Channel<UpdateProgressEvent>(onEvent) });
  } catch (failure) {
    throw mapHostFailure(failure);
  }
}

export async function restartApp(): Promise<void> {
  await shell(SHELL_SERVICES.appRestart);
}

// ---- Application ----

/** The program's version (for the about dialog). */
export async function appVersion(): Promise<string> {
  return shell<string>(SHELL_SERVICES.appVersion);
}

/**
 * The desktop's locale tag ("zh-CN", "en-US"), or null when the environment names none,
 * outside the program, or when the shell cannot tell.
 */
export async function desktopLocale(): Promise<string | null> {
  if (!hasHost()) return null;
  try {
    const tag = await shell<string | null>(SHELL_SERVICES.locale);
    return typeof tag === 'string' ? tag : null;
  } catch {
    return null;
  }
}

/** A URL through which the web view may load a local file (images of the editor). */
export async function localFileUrl(path: string): Promise<string> {
  return shell<string>(SHELL_SERVICES.localFileUrl, { path });
}
