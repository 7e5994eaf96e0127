/**
 * The name-conflict question: a file of the same name is already in the target folder.
 * One question at a time; `FileConflictHost` shows it.
 */
import { observable } from './observable';

/** Cancel, or relocate again picking a free name or overwriting. */
export type ConflictChoice = 'cancel' | 'rename' | 'overwrite';

export interface ConflictQuestion {
  name: string;
  answer(choice: ConflictChoice): void;
}

/** The question shown now, if any. */
export const conflictQuestion = observable<ConflictQuestion | null>(null);

/** Asks about a taken `name`; resolves with the user's choice. */
export function askFileConflict(name: string): Promise<ConflictChoice> {
  return new Promise((resolve) => {
    conflictQuestion.get()?.answer('cancel');
    conflictQuestion.set({
      name,
      answer: (choice) => {
        conflictQuestion.set(null);
        resolve(choice);
      },
    });
  });
}
