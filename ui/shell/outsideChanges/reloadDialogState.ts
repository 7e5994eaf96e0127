/**
 * The reload question: whether it is shown. It always concerns the active tab, and it goes
 * whenever another tab becomes active.
 */
import { observable } from '../workspace/observable';

/** True while the reload dialog is shown. */
export const reloadDialogOpen = observable(false);
