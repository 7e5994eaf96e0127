/** The frame around the documents: title bar, status bar, toasts, welcome screen and the shared dialogs. */
import '../../styles/frame.css';

export { TitleBar, shellWindowControls, type TitleBarProps, type WindowControls } from './TitleBar';
export { StatusBar, type StatusBarProps } from './StatusBar';
export { documentStatistics, countWords, readingMinutes, type DocumentStatistics } from './statistics';
export { ToastHost, type ToastHostProps } from './ToastHost';
export {
  toasts,
  createToastService,
  listenForToastEvents,
  requestToast,
  TOAST_EVENT,
  TOAST_DURATION_MS,
  type Toast,
  type ToastKind,
  type ToastService,
  type ToastEventDetail,
} from './toastService';
export { WelcomeScreen, type WelcomeScreenProps } from './WelcomeScreen';
export { Modal, isAnyModalOpen, type ModalProps } from './Modal';
export { ConfirmDialog, type ConfirmChoice, type ConfirmOptions, type ConfirmDialogProps } from './ConfirmDialog';
export { PromptDialog, type PromptOptions, type PromptDialogProps } from './PromptDialog';
export { AboutDialog, REPOSITORY_URL, type AboutDialogProps } from './AboutDialog';
export { DialogHost, dialogs, createDialogService, useDialogService, type DialogService } from './dialogService';
export { windowTitle, documentDisplayName, fileNameOf } from './windowTitle';
export { useLanguage } from './useLanguage';
export { useWindowTitle } from './useWindowTitle';
export { useDocumentStatistics, IMMEDIATE_STATISTICS_LIMIT } from './useDocumentStatistics';
