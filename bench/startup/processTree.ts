/** A process and its descendants, read from /proc: their names, memory and CPU time. */
import { readdirSync, readFileSync } from 'node:fs';

interface ProcStat {
  pid: number;
  ppid: number;
  name: string;
  /** User plus system time, in clock ticks. */
  ticks: number;
}

function readStat(pid: number): ProcStat | undefined {
  try {
    const text = readFileSync(`/proc/${pid}/stat`, 'utf8');
    // The name is in parentheses and may hold spaces; the fields after it are plain.
    const close = text.lastIndexOf(')');
    const name = text.slice(text.indexOf('(') + 1, close);
    const fields = text.slice(close + 2).split(' ');
    return { pid, ppid: Number(fields[1]), name, ticks: Number(fields[11]) + Number(fields[12]) };
  } catch {
    return undefined; // gone meanwhile
  }
}

/** The process `root` and every live descendant. */
export function processTree(root: number): ProcStat[] {
  const all = readdirSync('/proc')
    .filter((entry) => /^\d+$/.test(entry))
    .map((entry) => readStat(Number(entry)))
    .filter((stat): stat is ProcStat => stat !== undefined);
  const tree = all.filter((stat) => stat.pid === root);
  for (let i = 0; i < tree.length; i++) tree.push(...all.filter((stat) => stat.ppid === tree[i].pid));
  return tree;
}

/** CPU time of the whole tree, in clock ticks. */
export function treeTicks(root: number): number {
  return processTree(root).reduce((sum, stat) => sum + stat.ticks, 0);
}

/** Proportional set size of one process in kB (0 when it is gone or unreadable). */
function pssKb(pid: number): number {
  try {
    const match = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}

type Kind = 'host' | 'web' | 'network';

/**
 * WebKit's web and network processes by name (the kernel keeps 15 characters of it), the
 * sandbox's wrappers with the rest of the program under "host".
 */
function kindOf(stat: ProcStat): Kind {
  return /^WebKitWebProc/.test(stat.name) ? 'web' : /^WebKitNetwork/.test(stat.name) ? 'network' : 'host';
}

/** A figure summed over the tree, in total and by kind of process. */
export type ByKind = Record<Kind | 'total', number>;

function sumByKind(root: number, value: (stat: ProcStat) => number): ByKind {
  const result = { total: 0, host: 0, web: 0, network: 0 };
  for (const stat of processTree(root)) {
    const figure = value(stat);
    result[kindOf(stat)] += figure;
    result.total += figure;
  }
  return result;
}

/** Proportional set size of the tree in MB. */
export function treePss(root: number): ByKind {
  return sumByKind(root, (stat) => pssKb(stat.pid) / 1024);
}

/** CPU time of the tree in clock ticks. */
export function treeTicksByKind(root: number): ByKind {
  return sumByKind(root, (stat) => stat.ticks);
}
