/**
 * The dialog service: confirmations and prompts asked for with a promise, shown one at a
 * time in the order asked, and the about dialog. `DialogHost` renders them.
 */
import { useEffect, useState } from 'preact/hooks';

import { AboutDialog } from './AboutDialog';
import { ConfirmDialog, type ConfirmChoice, type ConfirmOptions } from './ConfirmDialog';
import type { ImageChoice, LinkChoice } from '../../editor/formatting/insertions';
import { ImageInsertDialog } from './ImageInsertDialog';
import { LinkInsertDialog } from './LinkInsertDialog';
import { PromptDialog, type PromptOptions } from './PromptDialog';
import { TableSizePicker, type TableSize } from './TableSizePicker';

/** A dialog waiting to be shown or answered. */
export type PendingDialog =
  | { kind: 'confirm'; id: number; options: ConfirmOptions; answer: (choice: ConfirmChoice) => void }
  | { kind: 'prompt'; id: number; options: PromptOptions; answer: (value: string | null) => void }
  | { kind: 'link'; id: number; defaultText: string; answer: (choice: LinkChoice | null) => void }
  | { kind: 'tableSize'; id: number; answer: (size: TableSize | null) => void }
  | {
      kind: 'image';
      id: number;
      defaultAlt: string;
      defaultPath?: string;
      browse?: () => Promise<string | null>;
      answer: (choice: ImageChoice | null) => void;
    };

/** A dialog as asked for, before it gets its id and answer. */
type DialogRequest = DistributiveOmit<PendingDialog, 'id' | 'answer'>;
type DistributiveOmit<T, K extends PropertyKey> = T extends unknown ? Omit<T, K> : never;
type AnswerOf<K extends PendingDialog['kind']> = Parameters<Extract<PendingDialog, { kind: K }>['answer']>[0];

type DialogListener = () => void;

export interface DialogService {
  /** Asks a confirmation; resolves with the button chosen ("cancel" for Escape and the backdrop). */
  ask(options: ConfirmOptions): Promise<ConfirmChoice>;
  /** Answers Cancel to the confirmation asked with exactly `options`, shown or still queued. */
  withdraw(options: ConfirmOptions): void;
  /** Asks a confirmation; true only for the confirming button. */
  confirm(options: ConfirmOptions): Promise<boolean>;
  /** Asks for a text; null when cancelled. */
  prompt(options: PromptOptions): Promise<string | null>;
  /** Asks for a link's text and URL; null when cancelled. */
  pickLink(defaultText: string): Promise<LinkChoice | null>;
  /** Asks for an image's alternative text and path (`browse` picks a file); null when cancelled. */
  pickImage(defaultAlt: string, browse?: () => Promise<string | null>, defaultPath?: string): Promise<ImageChoice | null>;
  /** Asks for a table size; null when cancelled. */
  pickTableSize(): Promise<TableSize | null>;
  /** Shows the about dialog. */
  showAbout(): void;
  hideAbout(): void;
  /** The dialog shown now (the first asked), if any. */
  current(): PendingDialog | undefined;
  aboutShown(): boolean;
  /** Whether a confirmation or prompt or the about dialog is shown. */
  isOpen(): boolean;
  subscribe(listener: DialogListener): () => void;
}

export function createDialogService(): DialogService {
  const queue: PendingDialog[] = [];
  let about = false;
  let counter = 0;
  const listeners = new Set<DialogListener>();
  const publish = () => {
    for (const listener of [...listeners]) listener();
  };
  function settle(dialog: PendingDialog): void {
    const at = queue.indexOf(dialog);
    if (at >= 0) queue.splice(at, 1);
    publish();
  }

  function request<K extends PendingDialog['kind']>(asked: DialogRequest & { kind: K }): Promise<AnswerOf<K>> {
    return new Promise((resolve) => {
      const dialog = {
        ...asked,
        id: ++counter,
        answer: (value: AnswerOf<K>) => {
          settle(dialog);
          resolve(value);
        },
      } as PendingDialog;
      queue.push(dialog);
      publish();
    });
  }

  const service: DialogService = {
    pickLink: (defaultText) => request({ kind: 'link', defaultText }),
    pickImage: (defaultAlt, browse, defaultPath) => request({ kind: 'image', defaultAlt, defaultPath, browse }),
    pickTableSize: () => request({ kind: 'tableSize' }),
    ask(options) {
      return new Promise<ConfirmChoice>((resolve) => {
        const dialog: PendingDialog = {
          kind: 'confirm',
          id: ++counter,
          options,
          answer: (choice) => {
            settle(dialog);
            resolve(choice);
          },
        };
        queue.push(dialog);
        publish();
      });
    },
    withdraw(options) {
      const asked = queue.find((dialog) => dialog.kind === 'confirm' && dialog.options === options);
      if (asked?.kind === 'confirm') asked.answer('cancel');
    },
    async confirm(options) {
      return (await service.ask(options)) === 'confirm';
    },
    prompt(options) {
      return new Promise<string | null>((resolve) => {
        const dialog: PendingDialog = {
          kind: 'prompt',
          id: ++counter,
          options,
          answer: (value) => {
            settle(dialog);
            resolve(value);
          },
        };
        queue.push(dialog);
        publish();
      });
    },
    showAbout() {
      about = true;
      publish();
    },
    hideAbout() {
      about = false;
      publish();
    },
    current: () => queue[0],
    aboutShown: () => about,
    isOpen: () => queue.length > 0 || about,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
  return service;
}

/** The page's dialog service. */
export const dialogs: DialogService = createDialogService();

/** Re-renders the calling component whenever `service` changes. */
export function useDialogService(service: DialogService = dialogs): DialogService {
  const [, setVersion] = useState(0);
  useEffect(() => {
    const stop = service.subscribe(() => setVersion((v) => v + 1));
    // Catch what changed between the first render and the subscription.
    setVersion((v) => v + 1);
    return stop;
  }, [service]);
  return service;
}

/** Props of `DialogHost`. */
export interface DialogHostProps {
  service?: DialogService;
}

/** Shows the service's current confirmation or prompt, and the about dialog. */
export function DialogHost({ service = dialogs }: DialogHostProps) {
  useDialogService(service);
  const dialog = service.current();
  return (
    <>
      {service.aboutShown() && <AboutDialog onClose={service.hideAbout} />}
      {dialog?.kind === 'confirm' && <ConfirmDialog key={dialog.id} {...dialog.options} onChoose={dialog.answer} />}
      {dialog?.kind === 'prompt' && <PromptDialog key={dialog.id} {...dialog.options} onClose={dialog.answer} />}
      {dialog?.kind === 'link' && <LinkInsertDialog key={dialog.id} defaultText={dialog.defaultText} onClose={dialog.answer} />}
      {dialog?.kind === 'tableSize' && <TableSizePicker key={dialog.id} onClose={dialog.answer} />}
      {dialog?.kind === 'image' && (
        <ImageInsertDialog key={dialog.id} defaultAlt={dialog.defaultAlt} defaultPath={dialog.defaultPath} browse={dialog.browse} onClose={dialog.answer} />
      )}
    </>
  );
}
