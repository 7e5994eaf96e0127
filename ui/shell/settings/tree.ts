/**
 * The settings tree: one JSON object of nested objects whose leaves the interface writes
 * as strings. These walks never throw, whatever shape a hand-edited file gave the tree.
 */

/** A JSON value as stored in settings.json. */
export type JsonValue = string | number | boolean | null | JsonValue[] | { [key: string]: JsonValue };

/** The settings tree: a JSON object. */
export type SettingsTree = { [key: string]: JsonValue };

/** Whether a value is an object that the walks may step into (lists are not). */
export function isTreeObject(value: unknown): value is SettingsTree {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The value at a path; undefined when a step is missing or not an object. */
export function getAtPath(tree: SettingsTree, path: readonly string[]): JsonValue | undefined {
  let node: JsonValue = tree;
  for (const segment of path) {
    if (!isTreeObject(node) || !Object.hasOwn(node, segment)) return undefined;
    node = node[segment];
  }
  return node;
}

/** Sets the leaf at a path, replacing missing steps, lists and non-objects by new objects. */
export function setAtPath(tree: SettingsTree, path: readonly string[], value: JsonValue): void {
  let node = tree;
  for (const segment of path.slice(0, -1)) {
    const next = Object.hasOwn(node, segment) ? node[segment] : undefined;
    if (isTreeObject(next)) {
      node = next;
    } else {
      const created: SettingsTree = {};
      node[segment] = created;
      node = created;
    }
  }
  node[path[path.length - 1]] = value;
}

/** Deletes the leaf at a path; does nothing when a step is missing, not an object or a list. */
export function removeAtPath(tree: SettingsTree, path: readonly string[]): boolean {
  let node: JsonValue = tree;
  for (const segment of path.slice(0, -1)) {
    if (!isTreeObject(node) || !Object.hasOwn(node, segment)) return false;
    node = node[segment];
  }
  const leaf = path[path.length - 1];
  if (!isTreeObject(node) || !Object.hasOwn(node, leaf)) return false;
  delete node[leaf];
  return true;
}

/**
 * The string form of a stored value, or undefined for a missing value or null. Numbers and
 * booleans written by hand read as their text; lists and objects as their JSON text.
 */
export function stringForm(value: JsonValue | undefined): string | undefined {
  if (value === undefined || value === null) return undefined;
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  return JSON.stringify(value);
}
