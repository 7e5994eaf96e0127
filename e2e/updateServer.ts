/**
 * A local update server on 127.0.0.1 for the updater's end-to-end tests: it serves a
 * manifest and a package signed with a key made for the test (minisign's prehashed form:
 * Ed25519 over the BLAKE2b-512 of the file, with a signed trusted comment), and can hold
 * the package at set points, cut it short or fall silent.
 */
import { createHash, generateKeyPairSync, randomBytes, sign, type KeyObject } from 'node:crypto';
import { createServer, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';

/** A minisign key pair; files are given as Base64 of their text, as the updater takes them. */
export class SigningKey {
  private readonly keyId = randomBytes(8);
  private readonly privateKey: KeyObject;
  private readonly publicRaw: Buffer;

  constructor() {
    const pair = generateKeyPairSync('ed25519');
    this.privateKey = pair.privateKey;
    this.publicRaw = Buffer.from(pair.publicKey.export({ format: 'jwk' }).x!, 'base64url');
  }

  publicKeyFile(): string {
    const id = Buffer.from(this.keyId).reverse().toString('hex').toUpperCase();
    const body = Buffer.concat([Buffer.from('Ed'), this.keyId, this.publicRaw]).toString('base64');
    return Buffer.from(`untrusted comment: minisign public key ${id}\n${body}\n`).toString('base64');
  }

  signatureFile(data: Buffer, trustedComment = 'timestamp:1765700000\tfile:Marlune.AppImage'): string {
    const digest = createHash('blake2b512').update(data).digest();
    const signature = sign(null, digest, this.privateKey);
    const global = sign(null, Buffer.concat([signature, Buffer.from(trustedComment)]), this.privateKey);
    const line = Buffer.concat([Buffer.from('ED'), this.keyId, signature]).toString('base64');
    const text = `untrusted comment: signature from minisign secret key\n${line}\ntrusted comment: ${trustedComment}\n${global.toString('base64')}\n`;
    return Buffer.from(text).toString('base64');
  }
}

/** How the next package download goes. */
export type PackageMode =
  | { kind: 'whole'; bytes: Buffer; holdAt?: number[] } // paused after each offset until `release`
  | { kind: 'cut'; bytes: Buffer; sent: number } // announced whole, closed after `sent` bytes
  | { kind: 'stall'; bytes: Buffer; sent: number }; // announced whole, silent after `sent` bytes

export class UpdateServer {
  private server?: Server;
  private port = 0;
  manifest = '{}';
  packageMode: PackageMode = { kind: 'whole', bytes: Buffer.alloc(0) };
  /** Offsets the current download is paused at, in order; `release` lets it go on. */
  private paused?: { at: number; go: () => void };
  private readonly open = new Set<ServerResponse>();

  async start(): Promise<void> {
    this.server = createServer((req, res) => {
      if (req.url === '/latest.json') {
        res.writeHead(200, { 'Content-Type': 'application/json' });
        res.end(this.manifest);
      } else if (req.url === '/Marlune.AppImage') {
        void this.sendPackage(res);
      } else {
        res.writeHead(404).end();
      }
    });
    await new Promise<void>((ok) => this.server!.listen(0, '127.0.0.1', ok));
    this.port = (this.server.address() as AddressInfo).port;
  }

  url(path: string): string {
    return `http://127.0.0.1:${this.port}${path}`;
  }

  /** The offset the download is paused at, or undefined. */
  pausedAt(): number | undefined {
    return this.paused?.at;
  }

  release(): void {
    const p = this.paused;
    this.paused = undefined;
    p?.go();
  }

  private async sendPackage(res: ServerResponse): Promise<void> {
    const mode = this.packageMode;
    this.open.add(res);
    res.on('close', () => this.open.delete(res));
    res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': mode.bytes.length });
    if (mode.kind === 'cut') {
      res.write(mode.bytes.subarray(0, mode.sent), () => res.destroy());
      return;
    }
    if (mode.kind === 'stall') {
      res.write(mode.bytes.subarray(0, mode.sent));
      return; // closed by the client's time-out, or when the server stops
    }
    let from = 0;
    for (const at of mode.holdAt ?? []) {
      res.write(mode.bytes.subarray(from, at));
      from = at;
      await new Promise<void>((go) => (this.paused = { at, go }));
    }
    res.end(mode.bytes.subarray(from));
  }

  async stop(): Promise<void> {
    this.release();
    for (const res of this.open) res.destroy();
    await new Promise<void>((ok) => (this.server ? this.server.close(() => ok()) : ok()));
  }
}
