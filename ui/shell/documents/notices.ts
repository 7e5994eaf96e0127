/** Notices from the document flows, shown by the shell's toast service. */
import { toasts } from '../frame/toastService';
import type { Notices } from './documentDeps';

export const toastNotices: Notices = {
  info: (message) => toasts.show(message, 'info'),
  success: (message) => toasts.showSuccess(message),
  error: (failure) => toasts.showError(failure),
};
